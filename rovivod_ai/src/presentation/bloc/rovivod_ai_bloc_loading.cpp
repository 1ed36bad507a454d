// Filling the workspace from the agent service: the initial load, the selection of an agent with
// the first page of its conversation, and the paging of the roster and of older messages.
#include "core/errors/exceptions.h"
#include "platform/async/error_text.h"
#include "platform/bloc/listing_overlay.h"
#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include <QDebug>

#include <algorithm>

namespace tovik::rovivod_ai {

using namespace conversation;

namespace {

// Fetches the roster and conversations page by page and folds the answers into the loaded state.
// After an await the handlers read the state again through loaded(), because other events may have
// changed it meanwhile, and they merge the page into a copy of that newer state. Selecting an
// agent cancels the conversation load and the paging request still under way, through two cancel
// members shared by the handlers. Selection, paging and refresh need a loaded state, which
// onInitialized emits first, and return at once without one.
void log(const QString& line) {
    qDebug().noquote() << line;
}

}  // namespace

// Works through the session token, the first roster page and the conversation of the chosen agent,
// in that order. A failed token or conversation step is logged and the load goes on, while a
// failed roster page ends it in the outer catch.
QCoro::Task<void> RovivodAiBloc::onInitialized(const RovivodAiInitialized& e, Emit& emitter) {
    _activeRunPoll.stopAll();
    emitter(RovivodAiLoading{});
    try {
        try {
            auto token = _deps.initializeAgentSession->call();
            co_await token;
        } catch (...) {
            if (emitter.isDone()) co_return;
            log(QStringLiteral("[RovivodAiBloc] Token initialization: ") +
                errorText(std::current_exception()));
        }
        if (emitter.isDone()) co_return;
        auto fetching = _deps.getAgents->getPage();
        const AgentsPageResult page = co_await fetching;
        if (emitter.isDone()) co_return;

        // An agent named by the event wins even when the first page does not list it; otherwise
        // the first listed agent is taken. With neither, the id stays empty and no conversation is
        // fetched.
        const QString selected = e.agentId               ? *e.agentId
                                 : page.agents.isEmpty() ? QString()
                                                         : page.agents.first().id;
        RovivodAiLoaded next;
        next.agents = page.agents;
        next.selectedAgentId = selected;
        next.hasMoreAgents = page.hasMore;
        std::exception_ptr conversationError;
        if (!selected.isEmpty()) {
            // This inner try keeps the roster when just the conversation fails: the agents are
            // still emitted, and the selected one has no conversation entry, so selecting it later
            // counts as uncached and fetches again.
            try {
                auto loading = _deps.getConversation->getPage(selected);
                const AgentConversationPage conv = co_await loading;
                if (emitter.isDone()) co_return;
                const AgentItem* agent = findAgent(next.agents, selected);
                QList<ChatMessage> messages = colourFilled(conv.messages, agent);
                // A run still going at the service is recorded here with its id, because the poll
                // tick stops for an agent whose run id is empty.
                if (conv.activeRun && !conv.activeRun->isEmpty()) {
                    next.thinkingAgentIds.insert(selected);
                    next.activeRunIdByAgent.insert(selected, *conv.activeRun);
                    messages = withActiveRunPlaceholder(std::move(messages), *conv.activeRun, agent);
                }
                next.agentConversations.insert(selected, messages);
                next.hasMoreMessagesByAgent.insert(selected, conv.hasMore);
                _conversationLoadedAt.insert(selected, now());
            } catch (...) {
                if (emitter.isDone()) co_return;
                conversationError = std::current_exception();
                log(QStringLiteral("[RovivodAiBloc] Initial conversation load error: ") +
                    errorText(conversationError));
            }
        }
        next.isOffline = connectivityOffline() || isNetworkError(conversationError);
        emitter(std::move(next));
    } catch (...) {
        if (emitter.isDone()) co_return;
        // Without a connection the result is an empty loaded state marked offline, not a failure,
        // so handlers that need a loaded state can still run later.
        if (connectivityOffline()) {
            RovivodAiLoaded empty;
            empty.isOffline = true;
            emitter(std::move(empty));
        } else {
            emitter(RovivodAiFailure{errorText(std::current_exception())});
        }
    }
}

// Switches the view at once and fetches only when needed. With a fetch there are two emissions:
// the first shows what is cached under a loading mark, the second brings the page merged with it.
QCoro::Task<void> RovivodAiBloc::onAgentSelected(const AgentSelected& e, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) co_return;
    const QString id = e.agent.id;
    if (_schedulePoll.agentId() && *_schedulePoll.agentId() != id) _schedulePoll.cancel();
    RovivodAiLoaded next = *s;
    // The event may carry an agent that the roster pages loaded so far do not hold; it is put in
    // front so that the selection refers to a listed agent.
    if (!findAgent(next.agents, id)) next.agents.prepend(e.agent);
    const QString reason = QStringLiteral("Switched agent to ") + id;
    // Both requests belong to the selection being left. Cancelling them before the new one is
    // stored keeps a late page from being applied after the switch.
    if (_conversationCancel) _conversationCancel->cancel(reason);
    if (_paginationCancel) _paginationCancel->cancel(reason);
    _activeRunPoll.stopAllBut(id);
    next.completedAgentIds.remove(id);
    const auto cached = next.agentConversations.constFind(id);
    const bool hasCache = cached != next.agentConversations.cend();
    // A cached conversation is reused as it is, even an empty one, unless the state is offline,
    // where an empty list may just mean that nothing could be loaded. For example, an empty cached
    // list is kept online and fetched again offline. The order of the tests keeps `cached` from
    // being read when there is no entry.
    const bool fetch = e.force || !hasCache || (next.isOffline && cached->isEmpty());
    next.selectedAgentId = id;
    next.isDrawerOpen = false;
    next.isMobileChatOpen = true;
    if (!fetch) {
        // The load cancelled above ends without emitting, so its loading mark has to be cleared
        // here.
        next.isLoadingMessages = false;
        next.isOffline = false;
        emitter(std::move(next));
        co_return;
    }
    // The ids on screen before the request tell apart later what was added while it ran: a local
    // message whose id is not in this set is newer than the request.
    QSet<QString> shownBefore;
    for (const ChatMessage& m : next.agentConversations.value(id)) shownBefore.insert(m.id);
    next.isLoadingMessages = true;
    emitter(std::move(next));
    // The local copy lets this load ask about its own cancellation after a later selection has put
    // another request in the member.
    core::RequestCancel cancel;
    _conversationCancel = cancel;
    try {
        auto loading = _deps.getConversation->getPage(id, std::nullopt, cancel);
        const AgentConversationPage page = co_await loading;
        if (emitter.isDone() || cancel.isCancelled()) co_return;
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        RovivodAiLoaded after = *now;
        // A message sent while the page was on its way stays, with its reply.
        QList<ChatMessage> messages = withMessagesAddedMeanwhile(
            colourFilled(page.messages, &e.agent), after.agentConversations.value(id), shownBefore);
        if (page.activeRun && !page.activeRun->isEmpty()) {
            after.thinkingAgentIds.insert(id);
            after.activeRunIdByAgent.insert(id, *page.activeRun);
            messages = withActiveRunPlaceholder(std::move(messages), *page.activeRun, &e.agent);
        } else if (!hasLiveRun(id)) {
            // Without a run on the page the thinking marks are stale and go, except while a live
            // run here still owns them.
            after.thinkingAgentIds.remove(id);
            after.activeRunIdByAgent.remove(id);
        }
        after.agentConversations.insert(id, messages);
        after.hasMoreMessagesByAgent.insert(id, page.hasMore);
        // `this->` is needed because the local pointer `now` hides the method of the same name.
        _conversationLoadedAt.insert(id, this->now());
        after.isOffline = false;
        // Creating or deleting an agent can move the selection without cancelling this load. The
        // messages are stored in either case, but the view's marks change only for the agent still
        // selected.
        if (after.selectedAgentId == id) {
            after.completedAgentIds.remove(id);
            after.isDrawerOpen = false;
            after.isMobileChatOpen = true;
            after.isLoadingMessages = false;
        }
        emitter(std::move(after));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (emitter.isDone()) co_return;
        // A cancelled load emits nothing, since the selection that cancelled it has already set
        // the loading mark for itself.
        if (core::isCancellation(error) || cancel.isCancelled()) {
            log(QStringLiteral("[RovivodAiBloc] Conversation load cancelled for ") + id);
            co_return;
        }
        log(QStringLiteral("[RovivodAiBloc] Failed to fetch conversation for %1: %2")
                .arg(id, errorText(error)));
        const RovivodAiLoaded* now = loaded();
        if (!now || now->selectedAgentId != id) co_return;
        RovivodAiLoaded after = *now;
        after.isLoadingMessages = false;
        if (isNetworkError(error) || connectivityOffline()) {
            after.isOffline = true;
            // Removing the entry makes the next selection of this agent count as uncached, so it
            // fetches again.
            after.agentConversations.remove(id);
        } else {
            after.isOffline = false;
        }
        emitter(std::move(after));
    }
}

// Appends the next roster page behind the agents already held. The loading mark in the guard keeps
// a second request from starting while one is under way.
QCoro::Task<void> RovivodAiBloc::onLoadMoreAgents(const LoadMoreAgents&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || s->isLoadingMoreAgents || !s->hasMoreAgents || s->agents.isEmpty()) co_return;
    RovivodAiLoaded next = *s;
    next.isLoadingMoreAgents = true;
    emitter(next);
    QString cursor = next.agents.last().id;
    // The cursor is the id of the last agent that has one: with the ids a, b and an empty one, it
    // is b. If every id is empty, the cursor stays empty and paging ends below.
    for (qsizetype i = next.agents.size() - 1; i >= 0; --i)
        if (!next.agents[i].id.isEmpty()) {
            cursor = next.agents[i].id;
            break;
        }
    if (cursor.isEmpty()) {
        next.isLoadingMoreAgents = false;
        next.hasMoreAgents = false;
        emitter(std::move(next));
        co_return;
    }
    try {
        auto fetching = _deps.getAgents->getPage(cursor);
        const AgentsPageResult page = co_await fetching;
        if (emitter.isDone()) co_return;
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        RovivodAiLoaded after = *now;
        // Ids are added to the set as agents are appended, so an agent repeated within the page is
        // dropped as well as one already in the roster.
        QSet<QString> known;
        for (const AgentItem& a : after.agents) known.insert(a.id);
        bool added = false;
        for (const AgentItem& a : page.agents)
            if (!known.contains(a.id)) {
                after.agents.append(a);
                known.insert(a.id);
                added = true;
            }
        // A page that brings nothing new ends the paging even if the service reports more, because
        // the cursor would not move and the same page would be asked for again. With a and b held
        // and a page of just b, the mark becomes false.
        after.hasMoreAgents = page.hasMore && added;
        after.isLoadingMoreAgents = false;
        emitter(std::move(after));
    } catch (...) {
        if (emitter.isDone()) co_return;
        log(QStringLiteral("[RovivodAiBloc] Load more agents error: ") + errorText(std::current_exception()));
        // After a failure only the loading mark is cleared; hasMoreAgents stays true, so the same
        // page can be asked for again.
        if (const RovivodAiLoaded* now = loaded()) {
            RovivodAiLoaded after = *now;
            after.isLoadingMoreAgents = false;
            emitter(std::move(after));
        }
    }
}

// Fetches the page before the oldest known message of the selected agent and merges it into the
// conversation as it stands when the answer arrives.
QCoro::Task<void> RovivodAiBloc::onLoadMoreMessages(const LoadMoreMessages&, Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s || s->selectedAgentId.isEmpty() || s->isLoadingMoreMessages) co_return;
    const QString id = s->selectedAgentId;
    // An agent without an entry counts as having more, so paging is ruled out only once a page has
    // said so.
    if (!s->hasMoreMessagesByAgent.value(id, true)) co_return;
    // The cursor is a server id, chosen by parsed creation time (unreadable times last).
    const std::optional<QString> cursor = olderMessagesCursor(s->agentConversations.value(id));
    if (!cursor) co_return;
    if (_paginationCancel) _paginationCancel->cancel(QStringLiteral("New pagination request"));
    core::RequestCancel cancel;
    _paginationCancel = cancel;
    RovivodAiLoaded next = *s;
    next.isLoadingMoreMessages = true;
    emitter(std::move(next));
    const auto finish = [&](RovivodAiLoaded& after) {
        if (after.selectedAgentId == id) after.isLoadingMoreMessages = false;
    };
    try {
        auto fetching = _deps.getConversation->getPage(id, *cursor, cancel);
        const AgentConversationPage page = co_await fetching;
        if (emitter.isDone() || cancel.isCancelled()) co_return;
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        RovivodAiLoaded after = *now;
        const QList<ChatMessage> current = after.agentConversations.value(id);
        QSet<QString> ids;
        for (const ChatMessage& m : current) ids.insert(m.id);
        QList<ChatMessage> fresh;
        for (const ChatMessage& m : colourFilled(page.messages, findAgent(after.agents, id)))
            if (!ids.contains(m.id)) fresh.append(m);
        // A page with no unknown message would leave the cursor where it is, so the agent is
        // marked as having no older messages.
        if (fresh.isEmpty()) {
            after.hasMoreMessagesByAgent.insert(id, false);
        } else {
            QList<ChatMessage> merged = fresh + current;
            // The sort is stable and the older page stands first, so messages that compare equal
            // keep the fetched ones ahead of those already shown.
            std::stable_sort(merged.begin(), merged.end(), createdBefore);
            after.agentConversations.insert(id, merged);
            after.hasMoreMessagesByAgent.insert(id, page.hasMore);
        }
        finish(after);
        emitter(std::move(after));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (emitter.isDone()) co_return;
        if (core::isCancellation(error) || cancel.isCancelled())
            log(QStringLiteral("[RovivodAiBloc] Load more messages cancelled for ") + id);
        else
            log(QStringLiteral("[RovivodAiBloc] Load more messages error: ") + errorText(error));
        if (const RovivodAiLoaded* now = loaded()) {
            RovivodAiLoaded after = *now;
            finish(after);
            emitter(std::move(after));
        }
    }
}

// Replaces the roster with a new first page while keeping local changes made during the request. A
// failure is logged and leaves the roster untouched.
QCoro::Task<void> RovivodAiBloc::onAgentsListRefreshRequested(const AgentsListRefreshRequested&,
                                                              Emit& emitter) {
    const RovivodAiLoaded* s = loaded();
    if (!s) co_return;
    // This is a copy, not a pointer into the state, because it has to outlast the await and be
    // compared with the roster found afterwards.
    const QList<AgentItem> before = s->agents;
    try {
        auto fetching = _deps.getAgents->getPage();
        const AgentsPageResult page = co_await fetching;
        if (emitter.isDone()) co_return;
        const RovivodAiLoaded* now = loaded();
        if (!now) co_return;
        RovivodAiLoaded after = *now;
        QList<AgentItem> agents = page.agents;
        // The page was answered before what was made, changed or deleted here while it was on its
        // way: that stays as the change left it. What changed is read off the roster itself, which
        // every change passes through.
        QList<ListingChange<QString, std::optional<AgentItem>>> changed;
        // If the roster was A, B before and is now an edited A and a new C, this loop records A
        // and C, and the next one records B as deleted.
        for (const AgentItem& a : now->agents) {
            const AgentItem* was = findAgent(before, a.id);
            if (!was || !(*was == a)) changed.append({a.id, a});
        }
        for (const AgentItem& b : before)
            if (!findAgent(now->agents, b.id)) changed.append({b.id, std::nullopt});
        applyListingChanges(agents, changed, &AgentItem::id);
        // The selected agent may lie beyond the first page. It is appended from the current
        // roster, or else from the earlier one, so that the open chat keeps its agent.
        const QString selected = after.selectedAgentId;
        if (!selected.isEmpty() && !findAgent(agents, selected)) {
            if (const AgentItem* a = findAgent(after.agents, selected))
                agents.append(*a);
            else if (const AgentItem* b = findAgent(before, selected))
                agents.append(*b);
        }
        after.agents = agents;
        // Unchanged agents from later pages have left the roster, so the paging mark is taken from
        // this page too and they can be paged in again.
        after.hasMoreAgents = page.hasMore;
        emitter(std::move(after));
    } catch (...) {
        if (emitter.isDone()) co_return;
        log(QStringLiteral("[RovivodAiBloc] Agents list refresh error: ") +
            errorText(std::current_exception()));
    }
}

}  // namespace tovik::rovivod_ai
