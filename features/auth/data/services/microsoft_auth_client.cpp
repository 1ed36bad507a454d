/*
 * Signs in with Microsoft through the system browser and a custom-scheme redirect.
 * signInWithBrowser builds the authorisation address, waits for the deep link, checks its state,
 * exchanges the code through AuthApi and reads the identity from the ID token. signIn hands
 * whatever fails on the way to rethrowAsProviderFailure. Unlike the Google flow, no Firebase
 * credential is made here.
 */
#include "features/auth/data/services/microsoft_auth_client.h"

#include "core/errors/exceptions.h"
#include "features/auth/data/auth_api.h"
#include "features/auth/data/services/oauth_browser.h"
#include "features/auth/data/services/pkce.h"
#include "features/auth/data/services/social_identity_resolver.h"
#include "features/auth/domain/auth_messages.h"
#include "features/auth/domain/auth_session.h"
#include "platform/firebase/firebase_exception.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

#include <QUrlQuery>

namespace tovik::auth {

MicrosoftAuthClient::MicrosoftAuthClient(std::shared_ptr<AuthApi> api, std::function<QString()> clientId,
                                         AuthEndpoints endpoints)
    : _api(std::move(api)), _clientId(std::move(clientId)), _endpoints(std::move(endpoints)) {}

QCoro::Task<SocialIdentity> MicrosoftAuthClient::signIn() {
    try {
        // Awaited here so that failures of the steps reach the handler below.
        co_return co_await signInWithBrowser();
    } catch (...) {
        rethrowAsProviderFailure(std::current_exception());
    }
}

QCoro::Task<SocialIdentity> MicrosoftAuthClient::signInWithBrowser() {
    const QString clientId = _clientId ? _clientId() : QString();
    // Both are fresh for each attempt: the state must match in the redirect, and the verifier is
    // held back until the token request.
    const QString state = randomToken();
    const QString verifier = randomToken();
    QUrl authorize(_endpoints.microsoftAuthorize);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), clientId);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(kRedirectUri));
    // Asks for the answer in the query part of the redirect, which is where the code is read
    // below.
    query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("query"));
    query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(kScope));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("code_challenge"), codeChallenge(verifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    authorize.setQuery(query);

    // Must equal the scheme of kRedirectUri, or the wait would never see the redirect and would
    // run into its time-out.
    QString scheme = QStringLiteral("myapp");
    const QUrl callback = co_await launchAndWaitForScheme(authorize, std::move(scheme));
    // The wait accepts a link by its scheme alone, so the state decides whether it belongs to this
    // attempt.
    if (!acceptRedirectState(callback, state)) throw core::ServerFailure(kGenericAuthError);
    const QString code = QUrlQuery(callback).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw core::ServerFailure(QStringLiteral("Authorization code not found in callback URL."));

    // Repeats the redirect URI of the authorisation request, as OAuth requires, and adds the
    // verifier behind the challenge.
    MicrosoftTokenRequest request{clientId, QString::fromLatin1(kScope), code,
                                  QString::fromLatin1(kRedirectUri), verifier};
    QString tokenUrl = _endpoints.microsoftToken;
    const auto answer = co_await _api->microsoftToken(std::move(tokenUrl), std::move(request));
    // Without an answer an empty object stands in, so the lookup below finds no token and the
    // shared failure is thrown.
    const Json body = answer ? answer->body : Json::object();
    const QString accessToken = json::findText(body, "access_token").value_or(QString());
    if (!answer || answer->rejectedStatus || accessToken.isEmpty())
        throw core::ServerFailure(QStringLiteral("Access token not found in token response."));
    // The access token is only required to be present; the identity comes from the ID token,
    // passed as an empty string when the answer has none.
    co_return identityFromIdToken(json::findText(body, "id_token").value_or(QString()));
}

}  // namespace tovik::auth
