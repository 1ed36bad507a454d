/*
 * Signs a user in by exchanging a provider's tokens at the identity service for a Firebase user.
 * The app must be initialised first, as its API key goes into the request. One network manager,
 * made at the first sign-in, serves later ones and is closed with the application object.
 * Transport failures, unreadable answers and refusals from the service all reach the caller as
 * FirebaseException with the "auth" service name.
 */
#include "platform/firebase/firebase_auth.h"

#include "platform/firebase/firebase_app.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QCoroNetworkReply>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace tovik::firebase {
namespace {

FirebaseException authError(const QString& code, const QString& message, const QString& email = {}) {
    return FirebaseException(QStringLiteral("auth"), code, message, email);
}

// Encodes a value for the form body, where a raw & or = inside a token would be taken as a
// separator: "a+b=" becomes "a%2Bb%3D". The encoded text is pure ASCII, so Latin-1 loses nothing.
QString formValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

OAuthCredential OAuthCredential::google(QString idToken, QString accessToken) {
    return OAuthCredential{QStringLiteral("google.com"), std::move(idToken), std::move(accessToken), {}};
}

OAuthCredential OAuthCredential::apple(QString idToken, QString accessToken) {
    return OAuthCredential{QStringLiteral("apple.com"), std::move(idToken), std::move(accessToken), {}};
}

QUrl FirebaseAuth::serviceUrl() {
    QString base = qEnvironmentVariable("TOVIK_FIREBASE_AUTH_URL");
    if (base.isEmpty()) base = QStringLiteral("https://identitytoolkit.googleapis.com/");
    if (!base.endsWith(u'/')) base += u'/';
    return QUrl(base);
}

FirebaseAuth& FirebaseAuth::instance() {
    // Checked on each call, not just the first, so the object is not handed out while no app is
    // initialised.
    if (!FirebaseApp::hasApps())
        throw FirebaseException(QStringLiteral("core"), QStringLiteral("no-app"),
                                QStringLiteral("No Firebase App '[DEFAULT]' has been created"));
    static FirebaseAuth auth;
    // The manager ends with the application object, while Qt still runs: left to the exit
    // handlers, its HTTP thread and keep-alive connections would outlive Qt's own network state.
    // A sign-in still waiting hears its reply aborted.
    [[maybe_unused]] static const bool closes = [] {
        // Registered once, by the static's initialiser; Qt runs the routine while the application
        // object is being destroyed.
        qAddPostRoutine([] {
            if (!auth._network) return;
            // Aborted before the manager goes, because deleting the manager also deletes its
            // replies, and a waiting coroutine should hear an end first.
            for (QNetworkReply* reply : auth._network->findChildren<QNetworkReply*>()) reply->abort();
            auth._network.reset();
        });
        return true;
    }();
    return auth;
}

// Splits the service's message at its first colon: "USER_DISABLED : Ask support" gives the code
// "USER_DISABLED" and the detail "Ask support". Further colons stay in the detail. The detail,
// when there is one, replaces the table's own text.
FirebaseException authExceptionFromRest(const QString& restMessage) {
    const QString code = restMessage.section(u':', 0, 0).trimmed();
    const QString detail = restMessage.section(u':', 1).trimmed();
    struct Known {
        const char* rest;
        const char* code;
        const char* message;
    };
    static const Known known[] = {
        {"INVALID_IDP_RESPONSE", "invalid-credential",
         "The supplied auth credential is malformed or has expired."},
        {"INVALID_ID_TOKEN", "invalid-credential",
         "The supplied auth credential is malformed or has expired."},
        {"USER_DISABLED", "user-disabled", "The user account has been disabled by an administrator."},
        {"OPERATION_NOT_ALLOWED", "operation-not-allowed",
         "The given sign-in provider is disabled for this Firebase project."},
        {"INVALID_API_KEY", "invalid-api-key",
         "Your API key is invalid, please check you have copied it correctly."},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests",
         "We have blocked all requests from this device due to unusual activity. Try again later."},
    };
    for (const Known& k : known)
        if (code == QLatin1String(k.rest))
            return authError(QString::fromLatin1(k.code),
                             detail.isEmpty() ? QString::fromLatin1(k.message) : detail);
    // An unlisted code keeps its whole message, so nothing the service said is lost.
    return authError(QStringLiteral("unknown"), restMessage.trimmed());
}

QCoro::Task<FirebaseUser> FirebaseAuth::signInWithCredential(OAuthCredential credential) {
    const auto& options = FirebaseApp::options();
    // instance() checks this too, but the options can have been reset since the caller obtained
    // the object.
    if (!options)
        throw authError(QStringLiteral("no-app"), QStringLiteral("No Firebase App has been created"));
    if (!_network) _network = std::make_shared<QNetworkAccessManager>();

    QUrl url = serviceUrl().resolved(QUrl(QStringLiteral("v1/accounts:signInWithIdp")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), options->apiKey);
    url.setQuery(query);

    // A form-encoded string that travels as one field of the JSON body below. Tokens the
    // credential lacks are left out rather than sent empty.
    QString postBody = QStringLiteral("providerId=") + formValue(credential.providerId);
    if (!credential.idToken.isEmpty())
        postBody += QStringLiteral("&id_token=") + formValue(credential.idToken);
    if (!credential.accessToken.isEmpty())
        postBody += QStringLiteral("&access_token=") + formValue(credential.accessToken);
    if (!credential.rawNonce.isEmpty())
        postBody += QStringLiteral("&nonce=") + formValue(credential.rawNonce);
    const Json body = {{"postBody", postBody.toStdString()},
                       {"requestUri", "http://localhost"},
                       {"returnIdpCredential", true},
                       {"returnSecureToken", true}};

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Redirects are not followed, so the tokens in the body go to no other address; a 3xx answer
    // then fails the status check below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(std::chrono::milliseconds(kDeadline).count()));
    QNetworkReply* sent = _network->post(request, json::dumpUtf8(body));
    // Turns null if the reply is deleted while the coroutine waits, for instance together with its
    // manager.
    QPointer<QNetworkReply> reply = sent;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &tooLarge](qint64 received, qint64) {
                         // Counts bytes while they arrive, so an oversized answer is stopped early
                         // instead of being read whole.
                         if (received > kMaxAnswerBytes && reply) {
                             // Set before abort(), which finishes the reply and may resume the
                             // coroutine at once.
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    // Resumes when the reply finishes, with or without an error, and does not throw for a network
    // error; the checks below tell the cases apart.
    co_await sent;
    if (!reply)
        throw authError(QStringLiteral("network-request-failed"), QStringLiteral("The request was dropped"));
    // Deferred, because the coroutine may be running inside one of the reply's own signals.
    reply->deleteLater();
    const QByteArray bytes = tooLarge ? QByteArray() : reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP status arrived, as when the host is unreachable or the request
    // was aborted early.
    if (tooLarge || status == 0)
        throw authError(QStringLiteral("network-request-failed"),
                        QStringLiteral("A network error (such as timeout, interrupted connection or "
                                       "unreachable host) has occurred."));
    const std::optional<Json> answer = json::parse(bytes);
    if (!answer || !answer->is_object())
        throw authError(QStringLiteral("unknown"),
                        QStringLiteral("The identity service sent no readable answer"));
    if (status < 200 || status >= 300) {
        // A refusal looks like {"error": {"message": "USER_DISABLED"}}. Without a message, a 502
        // becomes the text "HTTP 502", which matches no known code and so ends as "unknown".
        const QString message = json::getString(json::getObject(*answer, "error"), "message");
        throw authExceptionFromRest(message.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : message);
    }
    // This comes with a success status, so it must be tested before a user is built from the
    // answer. The email goes along so that the caller can name the account.
    if (json::getBool(*answer, "needConfirmation"))
        throw authError(QStringLiteral("account-exists-with-different-credential"),
                        QStringLiteral("An account already exists with the same email address but different "
                                       "sign-in credentials."),
                        json::getString(*answer, "email"));
    FirebaseUser user{json::getString(*answer, "localId"), json::getString(*answer, "email"),
                      json::getString(*answer, "displayName")};
    // The uid is the one field a user cannot lack; an empty email or display name is accepted.
    if (user.uid.isEmpty())
        throw authError(QStringLiteral("unknown"), QStringLiteral("The identity service sent no user"));
    co_return user;
}

}  // namespace tovik::firebase
