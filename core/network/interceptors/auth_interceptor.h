#pragma once

#include "core/network/deferred.h"
#include "core/network/http_engine.h"
#include "core/network/interceptors/async_queue.h"

namespace tovik::core {

// Puts the access and refresh tokens on authenticated requests to the main API, adopts a
// token the server hands back in place of an answer (then repeats the request once, outside
// this interceptor), and runs the unauthorised handler when the login is no longer valid.
// Tokens go only to the main API's own origin, and only its answers may hand out a token.
class AuthInterceptor final : public HttpInterceptor {
  public:
    struct Functions {
        std::function<QCoro::Task<std::optional<QString>>()> readAccessToken;
        std::function<QCoro::Task<std::optional<QString>>()> readRefreshToken;
        std::function<QCoro::Task<void>(QString)> saveToken;
        std::function<QCoro::Task<void>()> onUnauthorized;
    };

    // `engine` is the shared engine this interceptor is installed in (held weakly).
    AuthInterceptor(std::weak_ptr<HttpEngine> engine, Functions functions);

    QCoro::Task<void> onRequest(HttpRequest& request) override;
    QCoro::Task<HttpResponse> onResponse(HttpResponse response) override;
    QCoro::Task<void> onError(const HttpFailure& failure) override;

    static bool isAccessTokenRefreshBody(const Json& body);
    static bool isTokenExpiredResponse(const Json& body);

  private:
    bool isOwnOrigin(const QUrl& url) const;
    // Whether a request sent with these headers went with the login that is current now.
    QCoro::Task<bool> sameLogin(QByteArray sentAuthorization, QByteArray sentRefresh);
    static bool requiresAuth(const HttpRequest& request);

    std::weak_ptr<HttpEngine> _engine;
    Functions _fn;
    AsyncQueue _requests, _responses;
    std::optional<Deferred<bool>> _unauthorizedRun;
};

}  // namespace tovik::core
