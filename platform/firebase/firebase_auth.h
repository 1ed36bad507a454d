#pragma once
// Firebase Authentication over the identity service's documented REST protocol
// ("v1/accounts:signInWithIdp"): a provider's credential in, the Firebase user out. The service's
// address is a setting (TOVIK_FIREBASE_AUTH_URL, default the public identity toolkit), so tests and
// development runs use the local stand-in.

#include "platform/firebase/firebase_exception.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace tovik::firebase {

// A provider credential as the platform's OAuth providers make it.
struct OAuthCredential {
    QString providerId;  // "google.com", "apple.com", "microsoft.com"
    QString idToken;
    QString accessToken;
    QString rawNonce;

    static OAuthCredential google(QString idToken, QString accessToken = {});
    static OAuthCredential apple(QString idToken, QString accessToken);
};

struct FirebaseUser {
    QString uid;
    QString email;
    QString displayName;
};

class FirebaseAuth {
  public:
    // The identity service's base URL (ends in "/").
    static QUrl serviceUrl();

    // The auth of the default app; throws FirebaseException "no-app" before the core started.
    static FirebaseAuth& instance();

    // Signs the credential in and returns the user. Failures are FirebaseException with the
    // platform's codes; a transport failure is "network-request-failed".
    QCoro::Task<FirebaseUser> signInWithCredential(OAuthCredential credential);

    void setNetwork(std::shared_ptr<QNetworkAccessManager> network) { _network = std::move(network); }

    static constexpr qint64 kMaxAnswerBytes = 1 << 20;
    static constexpr std::chrono::seconds kDeadline{30};

  private:
    std::shared_ptr<QNetworkAccessManager> _network;
};

// The platform's code and message for an error text of the REST service ("INVALID_IDP_RESPONSE :
// detail"); exposed for tests.
FirebaseException authExceptionFromRest(const QString& restMessage);

}  // namespace tovik::firebase
