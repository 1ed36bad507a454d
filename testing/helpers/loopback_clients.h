#pragma once
// For data-layer tests against the loopback stand-in: the clients of one HTTP engine on its
// address, and what the last request to a path carried.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/network/http_engine.h"
#include "testing/backend/backend.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

namespace tovik::test {

// The api client (no cache) and the download client of one engine whose base is `base`.
struct LoopbackClients {
    std::shared_ptr<core::ApiClient> api;
    std::shared_ptr<core::DownloadClient> downloads;
};

inline LoopbackClients loopbackClients(const QUrl& base) {
    core::HttpEngineOptions o;
    o.baseUrl = base;
    auto engine = std::make_shared<core::HttpEngine>(o);
    return {std::make_shared<core::ApiClient>(engine, nullptr),
            std::make_shared<core::DownloadClient>(engine)};
}

using SentFields = QList<std::pair<QString, QString>>;

// The url-encoded form of the last request to `path`; empty when none came.
inline SentFields lastFormTo(const backend::Backend& server, const QString& path) {
    const auto requests = server.requestsTo(path);
    return requests.isEmpty() ? SentFields{} : requests.last().formFields;
}

// The multipart parts of the last request to `path` as (name, text); a file part's text is
// "file:" and its file name. Empty when none came.
inline SentFields lastPartsTo(const backend::Backend& server, const QString& path) {
    SentFields out;
    const auto requests = server.requestsTo(path);
    if (requests.isEmpty()) return out;
    for (const auto& part : requests.last().parts)
        out.append({part.name,
                    part.filename ? QStringLiteral("file:") + *part.filename : QString::fromUtf8(part.data)});
    return out;
}

}  // namespace tovik::test
