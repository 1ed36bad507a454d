#include "core/network/interceptors/auth_interceptor.h"

#include "core/network/deferred.h"
#include "platform/json/json_getters.h"

namespace tovik::core {
namespace {

QString lowerMessage(const Json& body) {
    return json::getText(body, "message").toLower();
}

}  // namespace

AuthInterceptor::AuthInterceptor(std::weak_ptr<HttpEngine> engine, Functions functions)
    : _engine(std::move(engine)), _fn(std::move(functions)) {}

bool AuthInterceptor::isAccessTokenRefreshBody(const Json& body) {
    if (!body.is_object()) return false;
    const auto token = body.find("access_token");
    if (token == body.end() || json::asText(*token).isEmpty()) return false;
    const QString m = lowerMessage(body);
    return m.contains(QLatin1String("access token refreshed")) ||
           m.contains(QLatin1String("token refreshed"));
}

bool AuthInterceptor::isTokenExpiredResponse(const Json& body) {
    if (!body.is_object()) return false;
    const QString m = lowerMessage(body);
    return m.contains(QLatin1String("expired token")) || m.contains(QLatin1String("token not found")) ||
           m.contains(QLatin1String("invalid token"));
}

bool AuthInterceptor::requiresAuth(const HttpRequest& request) {
    const QVariant v = request.extra.value(QStringLiteral("requiresAuth"));
    return !v.isValid() || v.toBool();
}

bool AuthInterceptor::isOwnOrigin(const QUrl& url) const {
    const auto engine = _engine.lock();
    if (!engine) return false;
    const QUrl base = engine->options().baseUrl;
    return url.scheme() == base.scheme() && url.host() == base.host() && url.port(-1) == base.port(-1);
}

// The refresh token names the login session (an access token is rotated within one); without one,
// the access token the request went with must still be the current one.
QCoro::Task<bool> AuthInterceptor::sameLogin(QByteArray sentAuthorization, QByteArray sentRefresh) {
    std::optional<QString> refresh;
    if (_fn.readRefreshToken) {
        auto reading = _fn.readRefreshToken();
        refresh = co_await reading;
    }
    const QByteArray currentRefresh = refresh ? refresh->toUtf8() : QByteArray();
    if (sentRefresh != currentRefresh) co_return false;
    if (!currentRefresh.isEmpty()) co_return true;
    std::optional<QString> access;
    if (_fn.readAccessToken) {
        auto reading = _fn.readAccessToken();
        access = co_await reading;
    }
    const QByteArray current =
        access && !access->isEmpty() ? QByteArray("Bearer ") + access->toUtf8() : QByteArray();
    co_return sentAuthorization == current;
}

QCoro::Task<void> AuthInterceptor::onRequest(HttpRequest& request) {
    co_await _requests.enter();
    AsyncQueue::Held held{&_requests};
    if (!requiresAuth(request)) co_return;
    const auto engine = _engine.lock();
    if (!engine || !isOwnOrigin(engine->resolve(request))) co_return;  // never hand tokens to another host
    const std::optional<QString> access = co_await _fn.readAccessToken();
    if (access && !access->isEmpty()) request.headers.set("Authorization", "Bearer " + access->toUtf8());
    const std::optional<QString> refresh = co_await _fn.readRefreshToken();
    if (refresh && !refresh->isEmpty()) request.headers.set("X-Refresh-Token", refresh->toUtf8());
}

QCoro::Task<HttpResponse> AuthInterceptor::onResponse(HttpResponse response) {
    // Streams and bytes carry no decoded body that could be a token answer; they are never
    // held behind another request's answer step.
    if (response.request.responseType != ResponseType::json) co_return response;
    if (response.request.extra.value(QStringLiteral("authTokenRetried")).toBool()) co_return response;
    if (!isAccessTokenRefreshBody(response.data) || !isOwnOrigin(response.url)) co_return response;

    co_await _responses.enter();
    AsyncQueue::Held held{&_responses};
    // A refresh for a login that has since ended (a sign-out, another sign-in) is not the current
    // session's token: it is neither kept nor used to repeat the request.
    auto checking = sameLogin(response.request.headers.value("Authorization").value_or(QByteArray()),
                              response.request.headers.value("X-Refresh-Token").value_or(QByteArray()));
    if (!co_await checking) co_return response;
    const QString token = json::asText(response.data["access_token"]);
    co_await _fn.saveToken(token);
    HttpRequest again = response.request;
    again.headers.set("Authorization", "Bearer " + token.toUtf8());
    again.extra.insert(QStringLiteral("authTokenRetried"), true);
    const auto engine = _engine.lock();
    if (!engine) co_return response;
    // The repetition goes through an engine without this interceptor, so it never waits in
    // this interceptor's queues; its failure reaches the caller as it is.
    auto result = co_await engine->without(this)->fetch(std::move(again));
    co_return result;
}

QCoro::Task<void> AuthInterceptor::onError(const HttpFailure& failure) {
    const auto& resp = failure.response();
    if (!resp) co_return;
    if (resp->statusCode != 401 && !isTokenExpiredResponse(resp->data)) co_return;
    if (!requiresAuth(failure.request())) co_return;
    // Only the main API knows the login: another service's 401 says nothing about it.
    if (!isOwnOrigin(resp->url)) co_return;
    // A request sent with a login that has since been replaced (a sign-out, a new sign-in) says
    // nothing about the current one: its late 401 must not sign the new session out.
    if (_fn.readAccessToken) {
        const std::optional<QString> now = co_await _fn.readAccessToken();
        const QByteArray current =
            now && !now->isEmpty() ? QByteArray("Bearer ") + now->toUtf8() : QByteArray();
        if (failure.request().headers.value("Authorization").value_or(QByteArray()) != current) co_return;
    }
    // Requests that fail while a sign-out is running share that one run.
    if (_unauthorizedRun) {
        const Deferred<bool> running = *_unauthorizedRun;
        co_await running;
        co_return;
    }
    const Deferred<bool> run;
    _unauthorizedRun = run;
    try {
        auto task = _fn.onUnauthorized();
        co_await std::move(task);
    } catch (...) {
        // The handler never fails towards the request.
    }
    _unauthorizedRun.reset();
    run.resolve(true);
}

}  // namespace tovik::core
