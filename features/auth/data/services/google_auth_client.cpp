/*
 * Signs in with Google through the system browser and a loopback listener. signInOnDesktop opens
 * the listener, sends the browser to the authorisation page, checks the redirect, exchanges its
 * code for an ID token and resolves that through Firebase. signIn passes whatever it throws to
 * rethrowAsProviderFailure. The client id, redirect URI and verifier of one attempt must stay the
 * same from the authorisation request to the token request.
 */
#include "features/auth/data/services/google_auth_client.h"

#include "core/errors/exceptions.h"
#include "core/network/http_engine.h"
#include "features/auth/data/services/loopback_redirect.h"
#include "features/auth/data/services/oauth_browser.h"
#include "features/auth/data/services/pkce.h"
#include "features/auth/data/services/social_identity_resolver.h"
#include "features/auth/domain/auth_messages.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QUrlQuery>

namespace tovik::auth {

GoogleAuthClient::GoogleAuthClient(std::function<QString()> clientId, AuthEndpoints endpoints)
    : _clientId(std::move(clientId)),
      _endpoints(std::move(endpoints)),
      _http(std::make_shared<core::HttpEngine>(core::HttpEngineOptions{})) {}

GoogleAuthClient::~GoogleAuthClient() = default;

// "123-abc.apps.googleusercontent.com" gives "com.googleusercontent.apps.123-abc"; an id without
// the suffix is used whole.
QString GoogleAuthClient::reversedClientId(const QString& clientId) {
    const QString suffix = QStringLiteral(".apps.googleusercontent.com");
    const QString id = clientId.endsWith(suffix) ? clientId.chopped(suffix.size()) : clientId;
    return QStringLiteral("com.googleusercontent.apps.") + id;
}

QCoro::Task<SocialIdentity> GoogleAuthClient::signIn() {
    try {
        co_return co_await signInOnDesktop();
    } catch (...) {
        rethrowAsProviderFailure(std::current_exception());
    }
}

QCoro::Task<SocialIdentity> GoogleAuthClient::signInOnDesktop() {
    // Read anew for each sign-in. A missing reader counts as an empty id, and the attempt ends
    // before a port or the browser is opened.
    const QString clientId = _clientId ? _clientId() : QString();
    if (clientId.isEmpty()) throw core::ServerFailure(kGenericAuthError);
    // The loopback redirect of desktop applications: a custom scheme would have to pass the
    // system's URL opener, which refuses one with digits (as the reversed client id has).
    LoopbackRedirect loopback;
    if (!loopback.listen()) throw core::ServerFailure(kGenericAuthError);
    // The port is chosen by listen(), so the address can only be read after it.
    const QString redirectUri = loopback.redirectUri();
    // The verifier stays in this coroutine until the token request; the browser sees just its S256
    // challenge. The state comes back in the redirect and is compared there.
    const QString verifier = randomToken();
    const QString state = randomToken();

    QUrl authorize(_endpoints.googleAuthorize);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email"));
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("state"), state);
    authorize.setQuery(query);

    // The listener lives in this coroutine's frame, so it outlasts the wait and the exchange. Its
    // destructor then answers the browser page that is still waiting.
    const QUrl callback = co_await launchAndWaitForLoopback(authorize, loopback);
    const QUrlQuery answer(callback);
    // Tested before the code, because a refusal brings none and would otherwise end as the generic
    // error instead of a cancellation.
    if (answer.queryItemValue(QStringLiteral("error")) == QLatin1String("access_denied"))
        throw core::RequestCancelledFailure(QStringLiteral("Request was cancelled"));
    // FullyDecoded undoes percent escapes, "4%2F0Ab" becoming "4/0Ab", since the exchange needs
    // the code as issued.
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (!acceptRedirectState(callback, state) || code.isEmpty()) throw core::ServerFailure(kGenericAuthError);

    core::HttpRequest token;
    token.method = "POST";
    token.path = _endpoints.googleToken;
    token.body = Json{{"code", code.toStdString()},
                      {"client_id", clientId.toStdString()},
                      {"redirect_uri", redirectUri.toStdString()},
                      {"grant_type", "authorization_code"},
                      {"code_verifier", verifier.toStdString()}};
    token.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    // Error statuses come back as ordinary responses and are turned down by the statusCode test
    // below.
    token.acceptAnyStatus = true;
    core::HttpResponse response;
    try {
        response = co_await _http->fetch(std::move(token));
    } catch (const core::HttpFailure&) {
        throw core::ServerFailure(kGenericAuthError);
    }
    const QString idToken = json::getString(response.data, "id_token");
    if (response.statusCode != 200 || !response.data.is_object() || idToken.isEmpty())
        throw core::ServerFailure(kGenericAuthError);
    std::optional<firebase::OAuthCredential> credential = firebase::OAuthCredential::google(idToken);
    co_return co_await resolveSocialIdentity(false, std::nullopt, std::move(credential));
}

}  // namespace tovik::auth
