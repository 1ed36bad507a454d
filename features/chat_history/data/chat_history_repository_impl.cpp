/*
 * Talks to the server about the conversation history: reads the recent and older lists, deletes
 * one chat or all, and shares one. Each operation sends a GET request, reads the answer as a JSON
 * object and judges success from its "status" and "success" fields, whose accepted forms differ by
 * operation. Errors are caught in each operation, carried out of the handler and turned into a
 * core::Failure by throwAsFailure, so callers have one kind of error to handle. The older list can
 * come from a cache kept per user, which both deletions clear after the server has confirmed them.
 */
#include "features/chat_history/data/chat_history_repository_impl.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/chat_history/data/models/chat_item.h"
#include "platform/async/pool_task.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

#include <QCoroFuture>
#include <QThreadPool>

namespace tovik::chat_history {
namespace {

// Serves both lists: the older one adds the query parameter older=1. The path is also part of the
// cache key.
const QString kHistoryPath = QStringLiteral("app/get_user_history/1");
const QString kSomethingWrong = QStringLiteral("Something went wrong");

// Only a JSON boolean counts. A missing field, the text "true" or the number 1 is neither true nor
// false, so isTrue and isFalse can both say no to the same answer.
bool isTrue(const Json& o, const char* key) {
    const Json* v = json::member(o, key);
    return v && v->is_boolean() && v->get<bool>();
}
bool isFalse(const Json& o, const char* key) {
    const Json* v = json::member(o, key);
    return v && v->is_boolean() && !v->get<bool>();
}
bool isText(const Json& o, const char* key, const char* text) {
    const Json* v = json::member(o, key);
    return v && v->is_string() && v->get_ref<const std::string&>() == text;
}
// The server's own message is preferred; an absent or empty one gives way to the fallback.
QString messageOr(const Json& o, const QString& fallback) {
    const QString m = json::getText(o, "message");
    return m.isEmpty() ? fallback : m;
}

// The creation date is not passed on; the domain item has the time of the last update.
ChatHistoryItem itemOf(const ChatItem& c) {
    return ChatHistoryItem{c.id, c.name, c.firstMessage, c.messageCount, c.lastUpdated};
}

// Every step's error as the failure the state holders read.
[[noreturn]] void throwAsFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::Failure&) {
        throw;
    } catch (const core::CacheException&) {
        throw core::CacheFailure(QStringLiteral("No cached response found"));
    } catch (const core::ApiException&) {
        core::rethrowAsFailure(std::current_exception());
    } catch (const std::exception& e) {
        throw core::ServerFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        throw core::ServerFailure(kSomethingWrong);
    }
}

// The answer as an object; anything unreadable reads as an empty one. The task is named before
// it is awaited (g++ 12 destroys temporaries of a co_await expression twice on unwinding).
QCoro::Task<Json> getMap(std::shared_ptr<core::IApiClient> client, QString path, core::GetOptions options) {
    QCoro::Task<Json> request = client->get(std::move(path), std::move(options));
    Json answer;
    bool unreadable = false;
    try {
        // Only a decoding error is swallowed here; others, such as a lost connection, go on to the
        // caller.
        answer = co_await request;
    } catch (const core::JsonDecodeError&) {
        unreadable = true;  // a body that is no JSON at all
    }
    // An empty object fails the checks for success, so an unreadable answer ends as an ordinary
    // failure without a check of its own in each operation.
    if (unreadable || !answer.is_object()) answer = Json::object();
    co_return answer;
}

// A chat needs a first message to be listed, or, with keepNamed, at least a name. A chat named
// "Trip" with a blank first message is therefore dropped from the recent list and kept in the
// older one. A group left without chats is dropped with its label.
ChatHistoryGroups groupsOf(const LabelledChats& labelled, bool keepNamed) {
    ChatHistoryGroups groups;
    for (const auto& [label, chats] : labelled) {
        ChatHistoryGroup g{label, {}};
        for (const ChatItem& c : chats)
            if (!text::trim(c.firstMessage).isEmpty() || (keepNamed && !text::trim(c.name).isEmpty()))
                g.items.append(itemOf(c));
        if (!g.items.isEmpty()) groups.append(g);
    }
    return groups;
}

}  // namespace

ChatHistoryRepositoryImpl::ChatHistoryRepositoryImpl(std::shared_ptr<core::IApiClient> client,
                                                     std::shared_ptr<core::IApiCacheManager> cache,
                                                     ChatHistoryIdentity identity)
    : _client(std::move(client)), _cache(std::move(cache)), _identity(std::move(identity)) {}

// Includes the owner, so that users of the same device do not read each other's lists: the uid if
// there is one, else the user id, else "anonymous". For the uid "42" the key is
// "user_42_app/get_user_history/1?older=1". Each identity function is checked first, because
// calling an empty std::function throws.
QString ChatHistoryRepositoryImpl::olderHistoryCacheKey() const {
    QString owner = _identity.uid ? _identity.uid().value_or(QString()) : QString();
    if (owner.isEmpty() && _identity.userId) owner = _identity.userId();
    if (owner.isEmpty()) owner = QStringLiteral("anonymous");
    return QStringLiteral("user_") + owner + u'_' + kHistoryPath + QStringLiteral("?older=1");
}

QCoro::Task<ChatHistoryGroups> ChatHistoryRepositoryImpl::fetchHistory() {
    std::exception_ptr error;
    ChatHistoryGroups groups;
    try {
        QCoro::Task<Json> request = getMap(_client, kHistoryPath, {});
        const Json answer = co_await request;
        const bool success = isTrue(answer, "success") || isText(answer, "status", "success");
        if (!success) throw core::ServerFailure(messageOr(answer, kSomethingWrong));
        // A success with this message means a new user without chats: the groups stay empty and no
        // failure is shown.
        if (!(isText(answer, "status", "success") && isText(answer, "message", "No chat history found")))
            groups = groupsOf(parseHistoryResponse(answer).response, false);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) throwAsFailure(error);
    co_return groups;
}

QCoro::Task<ChatHistoryGroups> ChatHistoryRepositoryImpl::fetchOlderHistory() {
    std::exception_ptr error;
    ChatHistoryGroups groups;
    try {
        QCoro::Task<Json> request = olderAnswer();
        const Json answer = co_await request;
        const bool success =
            isTrue(answer, "status") || isText(answer, "status", "success") || isTrue(answer, "success");
        if (!success) throw core::ServerFailure(messageOr(answer, kSomethingWrong));
        // Menu markup from outside: parsed off the UI thread. Errors travel back as a value.
        auto parsing = onPool(*QThreadPool::globalInstance(), [answer] {
            try {
                // The lambda holds its own copy of the answer, so the pool thread shares no JSON
                // object with this coroutine.
                return std::pair<LabelledChats, QString>(parseOlderHistoryResponse(answer).response,
                                                         QString());
            } catch (const std::exception& e) {
                return std::pair<LabelledChats, QString>({}, QString::fromUtf8(e.what()));
            }
        });
        const std::pair<LabelledChats, QString> parsed = co_await parsing;
        // A text in the second place is the error from the pool thread; the groups in the first
        // place are then empty and must not be used.
        if (!parsed.second.isEmpty()) throw core::ServerFailure(parsed.second);
        groups = groupsOf(parsed.first, true);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) throwAsFailure(error);
    co_return groups;
}

// The older history's answer, from the one-day cache when it holds one. The cache is only a
// shortcut: when it cannot be read or cannot keep the answer (a full disk), the answer the server
// gave is shown all the same rather than the whole page failing.
QCoro::Task<Json> ChatHistoryRepositoryImpl::olderAnswer() {
    // Computed once, before anything is awaited, so the answer is stored under the key it was
    // looked up with, even if the user changes while the request runs.
    const QString key = olderHistoryCacheKey();
    const auto maxAge = std::chrono::seconds(86400);
    core::GetOptions o;
    o.queryParameters = {{QStringLiteral("older"), QStringLiteral("1")}};
    // Without a cache manager the client is asked to cache under the same key and age. With one,
    // this method reads and writes the cache itself and asks the client for noCache.
    if (!_cache) {
        o.cacheOptions = core::CacheOptions{core::CachePolicy::requestCache, maxAge, key};
        QCoro::Task<Json> request = getMap(_client, kHistoryPath, std::move(o));
        co_return co_await request;
    }
    std::optional<Json> cached;
    try {
        QCoro::Task<std::optional<Json>> reading = _cache->get(key);
        cached = co_await reading;
    } catch (const std::exception& e) {
        // A cache that cannot be read is treated like one without an entry, and the server is
        // asked.
        qWarning("The older history's cache could not be read: %s", e.what());
    }
    Json answer;
    if (cached) {
        answer = std::move(*cached);
    } else {
        o.cacheOptions = core::CacheOptions{core::CachePolicy::noCache, maxAge, key};
        bool unreadable = false;
        try {
            // Calls the client directly and not getMap, which would turn an unreadable body into
            // an empty object; that object would then be stored and make the page fail for a day.
            QCoro::Task<Json> request = _client->get(kHistoryPath, std::move(o));
            answer = co_await request;
        } catch (const core::JsonDecodeError&) {
            unreadable = true;  // a body that is no JSON at all, kept out of the cache
        }
        if (!unreadable && !answer.is_null()) {
            try {
                QCoro::Task<void> storing = _cache->set(key, answer, maxAge);
                co_await storing;
            } catch (const std::exception& e) {
                qWarning("The older history's cache could not keep the answer: %s", e.what());
            }
        }
    }
    // Applies to cached answers as well: a value that is no object becomes an empty one, which the
    // caller reports as a failure.
    if (!answer.is_object()) answer = Json::object();
    co_return answer;
}

QCoro::Task<void> ChatHistoryRepositoryImpl::dropOlderCache() {
    if (!_cache) co_return;
    QCoro::Task<void> removing = _cache->remove(olderHistoryCacheKey());
    co_await removing;
}

// Returns true or throws; it never returns false. The uid is left out of the request when there is
// none.
QCoro::Task<bool> ChatHistoryRepositoryImpl::deleteChat(QString chatId) {
    std::exception_ptr error;
    try {
        const QString uid = _identity.uid ? _identity.uid().value_or(QString()) : QString();
        core::GetOptions o;
        if (!uid.isEmpty()) o.queryParameters.insert(QStringLiteral("uid"), uid);
        o.queryParameters.insert(QStringLiteral("chatid"), chatId);
        QCoro::Task<Json> request = getMap(_client, QStringLiteral("app/delete_user_chatid"), std::move(o));
        const Json answer = co_await request;
        // One yes in any of the three forms is enough here, whatever the other field says.
        // deleteAllChats is stricter.
        if (!(isText(answer, "status", "success") || isTrue(answer, "status") || isTrue(answer, "success")))
            throw core::ServerFailure(messageOr(answer, QStringLiteral("Can't Delete this conversation")));
        // Done only after the server's yes. Without it the older list could keep showing the
        // deleted chat from the cache for up to a day.
        QCoro::Task<void> dropping = dropOlderCache();
        co_await dropping;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) throwAsFailure(error);
    co_return true;
}

QCoro::Task<void> ChatHistoryRepositoryImpl::deleteAllChats() {
    std::exception_ptr error;
    try {
        const QString uid = text::trim(_identity.uid ? _identity.uid().value_or(QString()) : QString());
        core::GetOptions o;
        if (!uid.isEmpty()) o.queryParameters.insert(QStringLiteral("uid"), uid);
        QCoro::Task<Json> request = getMap(_client, QStringLiteral("app/delete_chat_history"), std::move(o));
        const Json answer = co_await request;
        // An explicit no is looked for first and outweighs a yes: {"status": "success", "success":
        // false} fails.
        if (isFalse(answer, "status") || isText(answer, "status", "error") || isFalse(answer, "success"))
            throw core::ServerFailure(messageOr(answer, kSomethingWrong));
        // Only a readable yes empties the history: an empty or unreadable answer confirms nothing.
        if (!(isTrue(answer, "status") || isText(answer, "status", "success") || isTrue(answer, "success")))
            throw core::ServerFailure(messageOr(answer, kSomethingWrong));
        QCoro::Task<void> dropping = dropOlderCache();
        co_await dropping;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) throwAsFailure(error);
}

// Returns the chat id from the server's answer, which need not be the one passed in.
QCoro::Task<QString> ChatHistoryRepositoryImpl::shareChat(QString chatId) {
    std::exception_ptr error;
    QString shared;
    try {
        const auto scramble = [this](const QString& t) {
            // Without a scramble function the parameter goes out empty, not with its plain value.
            return _identity.scramble ? _identity.scramble(t) : QString();
        };
        const bool signedIn = _identity.signedIn && _identity.signedIn();
        core::GetOptions o;
        o.queryParameters.insert(QStringLiteral("key"),
                                 scramble(_identity.address ? _identity.address() : QString()));
        o.queryParameters.insert(QStringLiteral("auth"),
                                 scramble(signedIn ? QStringLiteral("1") : QStringLiteral("0")));
        o.queryParameters.insert(QStringLiteral("share"), QString());
        o.queryParameters.insert(QStringLiteral("uid"),
                                 _identity.uid ? _identity.uid().value_or(QString()) : QString());
        // Unlike "auth", which scrambles "0" for no, an account without the flag sends an empty
        // value.
        o.queryParameters.insert(QStringLiteral("sub"), _identity.accountFlag && _identity.accountFlag()
                                                            ? scramble(QStringLiteral("1"))
                                                            : QString());
        o.queryParameters.insert(QStringLiteral("chatId"), chatId);
        o.queryParameters.insert(QStringLiteral("request_source"), QStringLiteral("macos"));
        QCoro::Task<Json> request = getMap(_client, QStringLiteral("setSharedContent"), std::move(o));
        const Json answer = co_await request;
        // Only the boolean true counts here; the text "success", accepted by the other operations,
        // is a failure.
        if (!isTrue(answer, "status")) throw core::ServerFailure(messageOr(answer, kSomethingWrong));
        shared = json::getText(answer, "chatId");
        // A yes without an id is of no use for sharing, so a caller that gets a result can count
        // on its not being empty.
        if (shared.isEmpty()) throw core::ServerFailure(kSomethingWrong);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) throwAsFailure(error);
    co_return shared;
}

}  // namespace tovik::chat_history
