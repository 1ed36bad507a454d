/*
 * Turns repository fetches into loading, list and failure states. The constructor starts load at
 * once; load and refresh both end in fetch, which logs a failure but shows it only for load.
 */
#include "features/razaravev/presentation/chat_history/cubit/razaravev_chat_history_cubit.h"

#include "features/answer/public/home_log.h"
#include "features/razaravev/domain/entities/razaravev_failures.h"
#include "platform/async/error_text.h"

namespace tovik::razaravev {

RAzaravevChatHistoryCubit::RAzaravevChatHistoryCubit(
    std::shared_ptr<RAzaravevChatHistoryRepository> repository)
    : Cubit(RAzaravevChatHistoryLoadInProgress{}), _repository(std::move(repository)) {
    load();
}

QCoro::Task<void> RAzaravevChatHistoryCubit::load() {
    if (isClosed()) co_return;
    emitState(RAzaravevChatHistoryLoadInProgress{});
    auto fetching = fetch(QStringLiteral("RAzaravev chat history failed: "), true);
    co_await fetching;
}

QCoro::Task<void> RAzaravevChatHistoryCubit::refresh() {
    if (isClosed()) co_return;
    // With no list to keep on screen, a refresh becomes a full load.
    if (!std::holds_alternative<RAzaravevChatHistoryLoadSuccess>(state())) {
        auto loading = load();
        co_await loading;
        co_return;
    }
    auto fetching = fetch(QStringLiteral("RAzaravev chat history refresh failed: "), false);
    co_await fetching;
}

QCoro::Task<void> RAzaravevChatHistoryCubit::fetch(QString failed, bool showFailure) {
    // The cubit may be destroyed during the await, so the token is tested before any member is
    // touched, and the local repository copy keeps the call's target alive.
    const LifetimeGuard::Token alive = _alive.token();
    auto repository = _repository;
    try {
        auto fetching = repository->fetchHistory();
        QList<RAzaravevChatSummary> chats = co_await fetching;
        if (!alive || isClosed()) co_return;
        emitState(RAzaravevChatHistoryLoadSuccess{std::move(chats)});
    } catch (...) {
        // Kept as a pointer so it can be logged first and rethrown below to pick the text: only a
        // RAzaravevChatHistoryFailure supplies its own message.
        const std::exception_ptr e = std::current_exception();
        answer::homeLog(failed + describeError(e));
        if (!showFailure || !alive || isClosed()) co_return;
        QString message = QStringLiteral("Could not load chats. Try again.");
        try {
            std::rethrow_exception(e);
        } catch (const RAzaravevChatHistoryFailure& f) {
            message = f.message();
        } catch (...) {
        }
        emitState(RAzaravevChatHistoryLoadFailure{message});
    }
}

}  // namespace tovik::razaravev
