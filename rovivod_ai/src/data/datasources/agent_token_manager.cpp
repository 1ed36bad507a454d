/*
 * Trades the login token for an agent token and hands it out as request headers.
 * buildAgentAuthHeaders asks getOrFetchAgentToken, which answers from the cached token, joins the
 * fetch under way or starts one. Token, expiry and owner are set together after a good answer and
 * cleared together. A caller whose request failed passes the answer or exception to
 * isExpiredError, which clears an expired token so that the next call fetches anew.
 */
#include "rovivod_ai/src/data/datasources/agent_token_manager.h"

#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "platform/async/error_text.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "rovivod_ai/src/data/models/json_read.h"

#include <QDebug>
#include <QTimeZone>

namespace tovik::rovivod_ai {

namespace {

// The match is exact and case-sensitive; a missing or non-string "code" counts as not expired.
bool codeIsExpired(const Json& object) {
    if (!object.is_object()) return false;
    const auto it = object.find("code");
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == "EXPIRED";
}

bool errorCodeIsExpired(const Json& body) {
    if (!body.is_object()) return false;
    const auto it = body.find("error");
    return it != body.end() && codeIsExpired(*it);
}

// Looser than the test on a plain body: "code" may also stand at the top level, and the message
// matches in any case, so "Token expired" counts. The body's text is searched for capitals only.
bool carriedBodyIsExpired(const QString& message, const Json& body) {
    if (errorCodeIsExpired(body) || codeIsExpired(body)) return true;
    if (message.toUpper().contains(QLatin1String("EXPIRED"))) return true;
    return !body.is_null() && json::asText(body).contains(QLatin1String("EXPIRED"));
}

}  // namespace

AgentTokenManager::AgentTokenManager(std::shared_ptr<core::IApiClient> apiClient, TimezoneReader timezone,
                                     Clock clock)
    : _api(std::move(apiClient)), _timezone(std::move(timezone)), _clock(std::move(clock)) {}

// A stored zone of blanks counts as unset and gives way to the system's zone. With neither, the
// X-Timezone header is left out.
std::optional<QString> AgentTokenManager::readAgentTimezone() {
    if (const auto stored = core::LocalStore::timezone().value()) {
        const QString t = stored->trimmed();
        if (!t.isEmpty()) return t;
    }
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId()).trimmed();
    if (!zone.isEmpty()) return zone;
    return std::nullopt;
}

// The line breaks keep the fields apart: "1" and "23" would otherwise read the same as "12" and
// "3". A change in any of the three, the email included, makes a cached token stop matching.
QString AgentTokenManager::sessionOwner() {
    const auto& user = core::UserProvider::currentUser();
    if (!core::UserProvider::isLoggedIn() || !user) return QString();
    return user->uid() + u'\n' + user->userId() + u'\n' + user->email();
}

// With a lifetime of 900 seconds the token is served for the first 870. One of 30 seconds or less
// is not served from the cache at all, so the next call fetches again.
bool AgentTokenManager::hasValidToken() const {
    return _token && _expiry && _clock() < _expiry->addSecs(-30) && _owner == sessionOwner();
}

// Dropping the fetch in flight makes the next caller, a forced one included, start its own instead
// of joining an older one. Those already waiting hold a copy and still get its outcome.
void AgentTokenManager::clearToken() {
    _token.reset();
    _expiry.reset();
    _owner.clear();
    _inFlight.reset();
}

QCoro::Task<QString> AgentTokenManager::fetch() {
    // What answers arrive for is that account's: once someone else is signed in (or nobody is),
    // neither the agent token nor a refreshed login token is taken.
    const QString owner = sessionOwner();
    const auto sameSession = [&owner] {
        if (sessionOwner() != owner)
            throw core::UnauthorizedException(
                QStringLiteral("The session changed while the agent token was fetched."));
    };
    // A second round is needed because the first answer may bring only a new login token. The
    // login token is read inside the loop so that round two sends the new one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const auto& access = core::UserProvider::authToken();
        if (!access || access->isEmpty())
            throw core::UnauthorizedException(
                QStringLiteral("Login access token is missing. Please log in first."));
        core::PostOptions options;
        options.authenticated = false;
        options.headers.set("Authorization", "Bearer " + access->toUtf8());
        if (const auto& refresh = core::UserProvider::refreshToken(); refresh && !refresh->isEmpty())
            options.headers.set("X-Refresh-Token", refresh->toUtf8());
        if (const auto zone = _timezone ? _timezone() : std::nullopt; zone && !zone->trimmed().isEmpty())
            options.headers.set("X-Timezone", zone->trimmed().toUtf8());
        options.headers.set("Content-Type", "application/json");
        options.body = Json{{"app", "agent"}};
        qDebug().noquote()
            << QStringLiteral("[AgentTokenManager] Calling ai-manager/token (attempt %1)...").arg(attempt);
        auto posting = _api->post(QStringLiteral("ai-manager/token"), std::move(options));
        const Json answer = co_await posting;
        // Has to come straight after the await, before anything from the answer is stored, because
        // the account may have changed meanwhile.
        sameSession();
        if (!answer.is_object()) continue;
        if (const Json* fresh = wire::first(answer, {"access_token"})) {
            const QString token = json::asText(*fresh);
            if (!token.isEmpty()) {
                qDebug().noquote()
                    << "[AgentTokenManager] Received refreshed login access token. Updating UserProvider...";
                // A refreshed login token takes precedence over any "data" in the same answer and
                // uses up a round. If it comes in round two, it is kept but the call ends in the
                // exception below the loop.
                core::UserProvider::setAuthToken(token);
                continue;
            }
        }
        if (const Json* data = wire::first(answer, {"data"}); data && data->is_object()) {
            const Json* token = wire::first(*data, {"token"});
            if (token && token->is_string() && !token->get_ref<const std::string&>().empty()) {
                // Fifteen minutes, used when "expires_in" is missing or not a number.
                qint64 lifetime = 900;
                if (const Json* e = wire::first(*data, {"expires_in"}); e && e->is_number())
                    lifetime = wire::truncated(e->get<double>());
                _token = json::asText(*token);
                _expiry = _clock().addSecs(lifetime);
                _owner = owner;
                qDebug().noquote() << QStringLiteral(
                                          "[AgentTokenManager] Successfully received AI Manager agent token. "
                                          "Expires in %1 seconds.")
                                          .arg(lifetime);
                co_return QString(*_token);
            }
        }
        const Json* ok = wire::first(answer, {"ok"});
        const Json* error = wire::first(answer, {"error"});
        // An explicit refusal ends the call without another round. An error object yields its
        // "message", or "Error" when it has none; any other error value is used as text.
        if (ok && ok->is_boolean() && !ok->get<bool>() && error) {
            QString message = json::asText(*error);
            if (error->is_object()) {
                const Json* m = wire::first(*error, {"message"});
                message = m ? json::asText(*m) : QStringLiteral("Error");
            }
            throw core::ServerException(message);
        }
    }
    throw core::ServerException(
        QStringLiteral("Failed to retrieve agent access token from ai-manager/token."));
}

QCoro::Task<std::optional<QString>> AgentTokenManager::getOrFetchAgentToken(bool forceRefresh) {
    if (forceRefresh)
        clearToken();
    else if (hasValidToken())
        co_return std::optional<QString>(_token);
    if (_inFlight) {
        // A copy, because _inFlight may be reset during the wait. If the shared fetch fails, the
        // await throws here too.
        const Fetch shared = *_inFlight;
        co_await shared.done;
        co_return QString(*shared.result);
    }
    const Fetch mine;
    // Published before the first await, so callers arriving meanwhile find it and join.
    _inFlight = mine;
    try {
        auto fetching = fetch();
        const QString token = co_await fetching;
        *mine.result = token;
        // The result is filled before resolving, since waiters read it as soon as they resume.
        mine.done.resolve(true);
        // The result pointer identifies the fetch: after a clearToken the slot may hold a newer
        // one, which must stay.
        if (_inFlight && _inFlight->result == mine.result) _inFlight.reset();
        co_return token;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        qDebug().noquote() << "[AgentTokenManager] Error fetching agent token: " + describeError(e);
        // Waiters receive the same exception as the caller that started the fetch.
        mine.done.reject(e);
        if (_inFlight && _inFlight->result == mine.result) _inFlight.reset();
        throw;
    }
}

QCoro::Task<core::Headers> AgentTokenManager::buildAgentAuthHeaders(bool forceRefresh) {
    auto getting = getOrFetchAgentToken(forceRefresh);
    const std::optional<QString> token = co_await getting;
    if (!token || token->isEmpty())
        throw core::UnauthorizedException(QStringLiteral("Agent module access token could not be obtained."));
    core::Headers headers;
    headers.set("Authorization", "Bearer " + token->toUtf8());
    headers.set("Content-Type", "application/json");
    if (const auto zone = _timezone ? _timezone() : std::nullopt; zone && !zone->trimmed().isEmpty())
        headers.set("X-Timezone", zone->trimmed().toUtf8());
    co_return headers;
}

// Returns true so that it can follow a test with &&, which clears the token only on a match.
bool AgentTokenManager::expired() {
    qDebug().noquote() << "[AgentTokenManager] Agent token is EXPIRED. Invalidating cached token.";
    clearToken();
    return true;
}

bool AgentTokenManager::isExpiredError(const Json& body) {
    if (body.is_null()) return false;
    // An object is judged by its error code alone; other bodies are searched as text for the pair,
    // with and without a space after the colon.
    if (body.is_object()) return errorCodeIsExpired(body) && expired();
    const QString text = json::asText(body);
    return (text.contains(QLatin1String("\"code\":\"EXPIRED\"")) ||
            text.contains(QLatin1String("\"code\": \"EXPIRED\""))) &&
           expired();
}

bool AgentTokenManager::isExpiredError(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        // Rethrowing recovers the type: the two exceptions caught by name carry an answer body,
        // while others are judged by their described text below.
        std::rethrow_exception(error);
    } catch (const core::UnauthorizedException& e) {
        return carriedBodyIsExpired(e.message(), e.data()) && expired();
    } catch (const core::ServerException& e) {
        return carriedBodyIsExpired(e.message(), e.data()) && expired();
    } catch (...) {
    }
    const QString text = describeError(error);
    return (text.contains(QLatin1String("\"code\":\"EXPIRED\"")) ||
            text.contains(QLatin1String("\"code\": \"EXPIRED\""))) &&
           expired();
}

}  // namespace tovik::rovivod_ai
