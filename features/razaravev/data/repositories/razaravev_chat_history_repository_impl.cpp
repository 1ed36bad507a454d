/*
 * Loads the list of stored chats and single chats for the current user. Both calls run alike: the
 * user id is checked before any request, the request goes through the core guard, and the answer
 * is normalised to a map whose "success" flag decides between mapping it and throwing a failure.
 * The failure carries the server's message, or a fixed text when that is blank.
 */
#include "features/razaravev/data/repositories/razaravev_chat_history_repository_impl.h"

#include "core/user/user_provider.h"
#include "features/razaravev/data/models/razaravev_chat_detail_mapper.h"
#include "features/razaravev/data/models/razaravev_chat_history_mapper.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "platform/json/json_getters.h"
#include "platform/locator/service_locator.h"
#include "platform/text/trim.h"

namespace tovik::razaravev {

RAzaravevChatHistoryRepositoryImpl::RAzaravevChatHistoryRepositoryImpl(
    std::shared_ptr<core::IApiClient> apiClient, std::function<std::optional<QString>()> uidProvider)
    : _api(std::move(apiClient)), _uid(std::move(uidProvider)) {}

std::shared_ptr<core::IApiClient> RAzaravevChatHistoryRepositoryImpl::client() const {
    // Resolved on each call and not stored, so a client registered or replaced in the locator
    // later is picked up.
    return _api ? _api : locator().get<core::IApiClient>();
}

QString RAzaravevChatHistoryRepositoryImpl::uid() const {
    // An injected provider has the last word: when it gives none the user counts as signed out,
    // and the session is not asked.
    if (_uid) return _uid().value_or(QString());
    const auto& user = core::UserProvider::currentUser();
    return user ? user->uid() : QString();
}

QCoro::Task<QList<RAzaravevChatSummary>> RAzaravevChatHistoryRepositoryImpl::fetchHistory() {
    const QString user = uid();
    if (user.isEmpty()) throw RAzaravevChatHistoryFailure(QStringLiteral("Sign in to load chats."));
    auto api = client();
    // Encoded like every query value: a raw id could add parameters of its own.
    auto call = [api, user]() -> QCoro::Task<Json> {
        core::GetOptions options;
        options.queryParameters = {{QStringLiteral("uid"), user}};
        co_return co_await api->get(QStringLiteral("computer/chats"), std::move(options));
    };
    auto guarded = core::guardParsedCall(call);
    const Json answer = RAzaravevChatHistoryMapper::toMap(co_await guarded);
    const QString none = QStringLiteral("Seems like you have no chats yet.");
    // An answer with no members is reported with the same text as a refusal without a message.
    if (answer.empty()) throw RAzaravevChatHistoryFailure(none);
    if (json::getBool(answer, "success")) {
        QList<RAzaravevChatSummary> chats = RAzaravevChatHistoryMapper::fromResponse(answer);
        // Entries without an id are dropped, since fetchChat needs one to load a chat. The list
        // may end up empty, which is a normal result and not a failure.
        chats.removeIf([](const RAzaravevChatSummary& c) { return c.id.isEmpty(); });
        co_return chats;
    }
    const QString message = text::trim(json::getText(answer, "message"));
    throw RAzaravevChatHistoryFailure(message.isEmpty() ? none : message);
}

QCoro::Task<RAzaravevChatDetail> RAzaravevChatHistoryRepositoryImpl::fetchChat(QString chatId) {
    const QString user = uid();
    if (user.isEmpty()) throw RAzaravevChatHistoryFailure(QStringLiteral("Sign in to load chats."));
    auto api = client();
    // As in fetchHistory, the lambda must stay a named local while its request is awaited, because
    // it owns the captured ids and client.
    auto call = [api, user, chatId]() -> QCoro::Task<Json> {
        core::GetOptions options;
        options.queryParameters = {{QStringLiteral("uid"), user}, {QStringLiteral("chat_id"), chatId}};
        co_return co_await api->get(QStringLiteral("computer/chat"), std::move(options));
    };
    auto guarded = core::guardParsedCall(call);
    const Json answer = RAzaravevChatHistoryMapper::toMap(co_await guarded);
    const QString fallback = QStringLiteral("Could not load this chat.");
    if (json::getBool(answer, "success")) co_return RAzaravevChatDetailMapper::fromResponse(answer);
    // Trimmed first, so a message of blanks also gives way to the fallback.
    const QString message = text::trim(json::getText(answer, "message"));
    throw RAzaravevChatHistoryFailure(message.isEmpty() ? fallback : message);
}

}  // namespace tovik::razaravev
