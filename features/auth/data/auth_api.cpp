/*
 * Turns account requests into POSTs through core's API client and folds each outcome into an
 * optional AuthAnswer. The request methods differ in path, encoding and whether they are
 * authenticated, while post does the sending and catches the two exceptions that carry a server's
 * rejection. Other exceptions pass through to the repository. The public IP lookup bypasses post,
 * so a rejection there reaches the caller as an exception.
 */
#include "features/auth/data/auth_api.h"

#include "core/network/api_client.h"
#include "platform/json/json.h"

namespace tovik::auth {

QCoro::Task<std::optional<AuthAnswer>> AuthApi::post(QString path, Json body, Encoding encoding,
                                                     bool authenticated) {
    core::PostOptions options;
    options.authenticated = authenticated;
    options.body = std::move(body);
    options.bodyType =
        encoding == Encoding::multipart ? core::ApiBodyType::multipart : core::ApiBodyType::formUrlEncoded;
    Json rejected;
    std::optional<int> status;
    try {
        const Json answer = co_await _client->post(std::move(path), std::move(options));
        co_return AuthAnswer{core::jsonMap(answer), std::nullopt};
    } catch (const core::ServerException& e) {
        rejected = e.data();
        // A rejection without a status is marked 0, so that rejectedStatus is still set and the
        // body cannot pass for a success.
        status = e.statusCode().value_or(0);
    } catch (const core::UnauthorizedException& e) {
        rejected = e.data();
        status = 401;
    }
    // Only a rejection gets this far. With status 422 and a body, the caller gets that body marked
    // 422; with no body it gets nullopt and has to supply its own message.
    if (rejected.is_null()) co_return std::nullopt;
    co_return AuthAnswer{core::jsonMap(rejected), status};
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::signIn(CredentialsRequest request) {
    return post(QStringLiteral("app/signin"), request.toJson(), Encoding::multipart, false);
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::signUp(CredentialsRequest request) {
    return post(QStringLiteral("app/signup"), request.toJson(), Encoding::multipart, false);
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::forgotPassword(EmailRequest request) {
    return post(QStringLiteral("app/forgot-password"), request.toJson(), Encoding::multipart, false);
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::socialLogin(SocialLoginRequest request) {
    return post(QStringLiteral("app/social_register_user"), request.toJson(), Encoding::urlEncoded, false);
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::signOut(EmailRequest request) {
    return post(QStringLiteral("app/signout"), request.toJson(), Encoding::multipart, true);
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::userInfo(EmailRequest request) {
    return post(QStringLiteral("app/getUserInfoByEmail"), request.toJson(), Encoding::urlEncoded, true);
}

QCoro::Task<std::optional<AuthAnswer>> AuthApi::microsoftToken(QString tokenUrl,
                                                               MicrosoftTokenRequest request) {
    return post(std::move(tokenUrl), request.toJson(), Encoding::urlEncoded, false);
}

// Returns the bare map, with no rejectedStatus to check; the caller handles failures as
// exceptions.
QCoro::Task<Json> AuthApi::publicIp(QString url) {
    core::GetOptions options;
    options.authenticated = false;
    const Json answer = co_await _client->get(std::move(url), std::move(options));
    co_return core::jsonMap(answer);
}

}  // namespace tovik::auth
