// One HTTP authentication challenge as the native side reports it, and what the user typed for it.
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace tovik::kiv_webview {

struct HttpAuthCredentials {
    QString username;
    QString password;
    bool operator==(const HttpAuthCredentials&) const = default;
};

struct HttpAuthRequest {
    qint64 challengeId = 0;
    qint64 browserId = -1;
    bool isProxy = false;
    QString host;
    int port = 0;
    QString realm;
    QString scheme;
    QString origin;

    // None when "challengeId" is not an integer; every other key is lenient.
    static std::optional<HttpAuthRequest> fromMap(const QVariantMap& map);

    // Whether a navigation to `url` makes this challenge obsolete: another host than the
    // challenge's; never for a proxy, an empty host or an address without a host.
    bool isSupersededBy(const QString& url) const;
    // The host (or origin) with a port other than the default ones, for the card's sentence.
    QString targetLabel() const;

    bool operator==(const HttpAuthRequest&) const = default;
};

// A view abandoned a shown card (it was disposed or given another controller): the challenge waits
// for another view instead of being refused.
class HttpAuthViewDetached : public std::runtime_error {
  public:
    HttpAuthViewDetached() : std::runtime_error("HttpAuthViewDetached") {}
};

}  // namespace tovik::kiv_webview
