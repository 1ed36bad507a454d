/*
 * Runs the turns of an answer conversation: it submits, stops and retries prompts, loads saved
 * threads and paces the loading phases. State is replaced, not edited: copy() gives the current
 * state without its signal, a method changes the copy and hands it to emitWith. At most one turn
 * is live, and release drops its stream, timers and id together. Coroutines check the lifetime
 * token after an await, and a thread load also checks _generation, so a result that comes too late
 * is thrown away.
 */
#include "features/answer/presentation/answer_cubit.h"

#include "features/answer/answer_log.h"
#include "features/answer/presentation/answer_cubit_messages.h"
#include "platform/async/error_text.h"
#include "platform/html/html_document.h"
#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tovik::answer {

namespace {

// The least time, one second, that a phase stays up before the next may replace it.
constexpr qint64 kPhaseMicros = 1'000'000;

}  // namespace

AnswerCubit::AnswerCubit(AnswerCubitDeps deps) : Cubit(AnswerState()), _deps(std::move(deps)) {
    if (!_deps.clock) _deps.clock = systemAnswerClock();
    if (!_deps.signedIn) _deps.signedIn = [] { return false; };
    // Every answer page starts a guest conversation afresh.
    if (_deps.guestSession) _deps.guestSession->clearChat();
}

AnswerCubit::~AnswerCubit() {
    // The token dies first, so a coroutine that resumes during or after these steps leaves without
    // touching members.
    _lifetime.end();
    _stopped = true;
    _reconnectTimer.reset();
    _phaseTimer.reset();
    _subscription.cancel();
    if (_cancel) _cancel->cancel();
}

// The signal is cleared so that an unrelated change does not repeat it; signalId is kept, since
// signal() counts on from it.
AnswerState AnswerCubit::copy() const {
    AnswerState s = state();
    s.signal = AnswerSignal::none;
    return s;
}

// The pointer leads into the current state and holds only until the next emit, so callers copy
// what they need beforehand or look the turn up again.
const AnswerEntry* AnswerCubit::find(int turnId) const {
    for (const AnswerEntry& e : state().turns)
        if (e.id == turnId) return &e;
    return nullptr;
}

// Works on a copy of one turn and emits only if something changed. An unknown id does nothing,
// which covers late calls for a turn that a loaded thread has replaced.
void AnswerCubit::update(int turnId, const std::function<void(AnswerEntry&)>& change) {
    if (isClosed()) return;
    const QList<AnswerEntry>& turns = state().turns;
    const auto it =
        std::find_if(turns.begin(), turns.end(), [&](const AnswerEntry& e) { return e.id == turnId; });
    if (it == turns.end()) return;
    AnswerEntry changed = *it;
    change(changed);
    if (changed == *it) return;
    AnswerState next = copy();
    // The iterator belongs to the old list, so the position is carried over to the copied list as
    // an index.
    next.turns[it - turns.begin()] = std::move(changed);
    emitWith(std::move(next));
}

// --- public operations

void AnswerCubit::submit(const prompt_bar::AnswerPrompt& prompt) {
    if (isClosed()) return;
    const QString query = text::trim(prompt.query);
    const QString chatId = text::trim(prompt.chatId.value_or(QString()));
    const QString promptSpace = text::trim(prompt.spaceId.value_or(QString()));
    // The prompt's own space wins; without one the conversation's space carries over.
    const std::optional<QString> spaceId =
        !promptSpace.isEmpty() ? std::optional<QString>(promptSpace) : state().spaceId;
    // A chat id on a page without turns opens the saved chat, even with an empty query. The query
    // is not asked then; it only labels the failed turn if loading fails.
    if (state().turns.isEmpty() && !chatId.isEmpty()) {
        loadThread(chatId, query, spaceId);
        return;
    }
    if (query.isEmpty()) return;
    stop();
    resetPhaseTracker();
    // A text prompt counts its first second from here. Without a start time, as for media prompts,
    // advancePhase treats the second as already over.
    if (!AnswerEntry::isMediaPrompt(prompt)) _phaseStartedAt = _deps.clock->nowMicros();
    // Once the conversation has a chat id it goes before the prompt's, so later turns stay in the
    // same chat.
    const QString turnChat = !state().chatId.isEmpty() ? state().chatId : chatId;
    prompt_bar::AnswerPrompt turnPrompt;
    turnPrompt.query = query;
    turnPrompt.attachment = prompt.attachment;
    turnPrompt.tool = prompt.tool;
    turnPrompt.isIncognito = prompt.isIncognito;
    turnPrompt.selectedContext = prompt.selectedContext;
    turnPrompt.selectedContextIndex = prompt.selectedContextIndex;
    turnPrompt.spaceId = spaceId;
    if (!turnChat.isEmpty()) turnPrompt.chatId = turnChat;
    const int id = _nextTurnId++;
    AnswerState next = copy();
    next.chatId = turnChat;
    next.spaceId = spaceId;
    next.turns.append(AnswerEntry::fresh(id, turnPrompt));
    emitWith(std::move(next));
    listen(id);
}

void AnswerCubit::stop() {
    _stopped = true;
    // A thread load still under way holds the older number and drops its result.
    ++_generation;
    // The live turn's standing is read before release, which forgets the live id. An answering
    // turn with its content ready is finished and published as done; otherwise it is marked
    // stopped.
    const AnswerEntry* live = _liveTurnId ? find(*_liveTurnId) : nullptr;
    const std::optional<int> liveId = live ? std::optional<int>(live->id) : std::nullopt;
    const bool answering = live && live->status == AnswerEntryStatus::answering;
    const bool ready = live && live->contentReady();
    release();
    if (!liveId || !answering) return;
    if (ready) {
        markDone(*liveId);
        publishSavedAnswer(*liveId);
    } else {
        update(*liveId, [](AnswerEntry& e) {
            e.status = AnswerEntryStatus::stopped;
            e.reconnectAttempt = 0;
        });
    }
}

void AnswerCubit::retry(int turnId) {
    if (isClosed()) return;
    const AnswerEntry* turn = find(turnId);
    if (!turn || turn->status == AnswerEntryStatus::answering) return;
    // A lone failed turn with a chat id and no html is what a failed thread load leaves behind, so
    // the thread is fetched again instead of the prompt being asked anew.
    if (state().turns.size() == 1 && turn->status == AnswerEntryStatus::failed &&
        text::trim(turn->html).isEmpty() && !text::trim(turn->prompt.chatId.value_or(QString())).isEmpty()) {
        const prompt_bar::AnswerPrompt p = turn->prompt;
        loadThread(*p.chatId, p.query, p.spaceId ? p.spaceId : state().spaceId);
        return;
    }
    // Copied because stop may emit a new state, after which the turn pointer is no longer valid.
    const prompt_bar::AnswerPrompt prompt = turn->prompt;
    stop();
    resetPhaseTracker();
    if (!AnswerEntry::isMediaPrompt(prompt)) _phaseStartedAt = _deps.clock->nowMicros();
    // The turn starts over under its old id, so it keeps its place in the list while the earlier
    // answer is wiped.
    update(turnId, [&](AnswerEntry& e) { e = AnswerEntry::fresh(turnId, prompt); });
    listen(turnId);
}

void AnswerCubit::setActiveIndex(int index) {
    if (isClosed() || index == state().activeIndex || index < 0 || index >= state().turns.size()) return;
    AnswerState next = copy();
    next.activeIndex = index;
    emitWith(std::move(next));
}

void AnswerCubit::setTurnLikeStatus(int turnId, int status) {
    update(turnId, [status](AnswerEntry& e) { e.likeStatus = status; });
}

QCoro::Task<void> AnswerCubit::close() {
    // Unlike stop, closing leaves the live turn's status as it is and only ends the work behind
    // it.
    ++_generation;
    _stopped = true;
    release();
    closeHolder();
    co_return;
}

void AnswerCubit::loadThread(const QString& chatIdIn, const QString& query,
                             const std::optional<QString>& spaceIdIn) {
    const QString chatId = text::trim(chatIdIn);
    if (chatId.isEmpty() || isClosed()) return;
    stop();
    // A second raise gives this load a number of its own: from 4, stop makes 5 and the load holds
    // 6. A later stop makes it 7, and the fetched thread is then dropped.
    const int generation = ++_generation;
    const std::optional<QString> spaceId = spaceIdIn ? spaceIdIn : state().spaceId;
    AnswerState loading = copy();
    loading.chatId = chatId;
    loading.spaceId = spaceId;
    loading.isLoadingThread = true;
    emitWith(std::move(loading));

    // The lambda captures nothing and takes its data as parameters, because parameters are kept in
    // the coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement.
    [](AnswerCubit* self, LifetimeGuard::Token alive, int generation, QString chatId, QString query,
       std::optional<QString> spaceId) -> QCoro::Task<void> {
        std::optional<AnswerChatThread> thread;
        QString failure;
        try {
            auto fetching = self->_deps.fetchChat->call(chatId, spaceId);
            thread = co_await fetching;
        } catch (const core::Failure& f) {
            failure = text::trim(f.message());
        } catch (...) {
            failure = QString();
        }
        // The token is tested first, because self may no longer exist when the fetch returns.
        if (!alive || self->isClosed() || generation != self->_generation) co_return;
        AnswerState next = self->copy();
        next.spaceId = spaceId;
        next.isLoadingThread = false;
        if (thread) {
            QList<AnswerEntry> turns;
            for (const AnswerChatTurn& t : thread->turns) {
                // Ids come from the page's own counter, so loaded turns and later prompts cannot
                // share one. Saved turns are final, hence done, with complete text, full upload
                // progress and no loading phase.
                AnswerEntry e = AnswerEntry::fresh(self->_nextTurnId++, t.prompt);
                e.status = AnswerEntryStatus::done;
                e.html = t.html;
                e.sources = t.sources;
                e.images = t.images;
                e.products = t.products;
                e.likeStatus = t.likeStatus;
                e.deepResearchTitle = t.deepResearchTitle;
                e.deepResearchDescription = t.deepResearchDescription;
                e.canvasTitle = t.canvasTitle;
                e.canvasDescription = t.canvasDescription;
                e.mapList = t.places;
                e.video = t.video;
                e.shoppingBannerHtml = t.shoppingHtml;
                e.uploadProgress = 1;
                e.textComplete = true;
                e.loadPhase = AnswerLoadPhase::none;
                turns.append(e);
            }
            // A guest's last question stays visible when the server's copy does not hold it.
            const QString remembered = self->_deps.guestSession
                                           ? text::trim(self->_deps.guestSession->takeLastPrompt(chatId))
                                           : QString();
            // The remembered prompt is taken only after a successful fetch, so a failed load
            // leaves it for the next try. Both texts are compared trimmed, so a question that
            // differs only in outer spaces is not added twice.
            if (!remembered.isEmpty() && std::none_of(turns.begin(), turns.end(), [&](const AnswerEntry& e) {
                    return text::trim(e.prompt.query) == remembered;
                })) {
                prompt_bar::AnswerPrompt p;
                p.query = remembered;
                p.spaceId = spaceId;
                p.chatId = chatId;
                AnswerEntry e = AnswerEntry::fresh(self->_nextTurnId++, p);
                e.status = AnswerEntryStatus::done;
                e.textComplete = true;
                e.uploadProgress = 1;
                e.loadPhase = AnswerLoadPhase::none;
                turns.append(e);
            }
            next.chatId = thread->chatId.isEmpty() ? chatId : thread->chatId;
            // The page opens on the last turn: three turns give index 2, and an empty thread gives
            // 0.
            next.activeIndex = turns.isEmpty() ? 0 : int(turns.size()) - 1;
            next.turns = turns;
        } else {
            prompt_bar::AnswerPrompt p;
            p.query = query;
            p.spaceId = spaceId;
            p.chatId = chatId;
            // The failed turn keeps the chat id and query, which is what retry needs to load the
            // thread again.
            AnswerEntry e = AnswerEntry::fresh(self->_nextTurnId++, p);
            e.status = AnswerEntryStatus::failed;
            e.message = failure.isEmpty() ? kCantGenerateAnswer : failure;
            next.turns = {e};
            next.activeIndex = 0;
        }
        self->emitWith(std::move(next));
    }(this, _lifetime.token(), generation, chatId, query, spaceId);
}

// Ends only the request and its stream; the live turn id, the reconnect state and the phases are
// left for release.
void AnswerCubit::detach() {
    if (_cancel) _cancel->cancel();
    _cancel.reset();
    _subscription.cancel();
    _subscription = StreamSubscription();
}

void AnswerCubit::release() {
    // Cleared before the cancels, so anything they set off finds no live turn.
    _liveTurnId.reset();
    _reconnecting = false;
    _reconnectTimer.reset();
    resetPhaseTracker();
    detach();
}

void AnswerCubit::block(int turnId, const QString& message, AnswerEntryStatus status) {
    // The stream is dropped before the status is set, so a late event does not write over it.
    release();
    update(turnId, [&](AnswerEntry& e) {
        e.status = status;
        e.message = message;
    });
}

void AnswerCubit::reachPromptLimit(int turnId, bool isGuest) {
    release();
    if (isClosed()) return;
    // A guest limit that reaches a user who is signed in by now is shown as a general failure,
    // because asking for a log-in would make no sense.
    if (isGuest && _deps.signedIn()) {
        update(turnId, [](AnswerEntry& e) {
            e.status = AnswerEntryStatus::blocked;
            e.message = kCantGenerateAnswer;
        });
    } else if (isGuest) {
        // Puts the guest session back to the chat from before the prompt. The page's chat id then
        // follows it, so the next prompt does not go to the limited chat; without a guest session
        // the id becomes empty.
        if (_deps.guestSession) _deps.guestSession->dropLimitedPrompt();
        update(turnId, [](AnswerEntry& e) {
            e.status = AnswerEntryStatus::guestLimit;
            e.message = kGuestLimitMessage;
        });
        const QString guestChat = _deps.guestSession ? _deps.guestSession->chatId() : QString();
        if (state().chatId != guestChat) {
            AnswerState next = copy();
            next.chatId = guestChat;
            emitWith(std::move(next));
        }
    } else {
        // The upload's request limit: the turn stays, with a notice the user can read.
        update(turnId, [](AnswerEntry& e) {
            e.status = AnswerEntryStatus::blocked;
            e.message = kRequestLimitMessage;
        });
    }
}

// Gives up a chat id that differs from the one in _turnStartChatId. With start "a" and current
// "b", the page and the guest session return to "a" and "b" may be queued for deletion; with "a"
// still current nothing happens.
void AnswerCubit::dropUnsavedChat(const AnswerEntry& turn) {
    const QString current = text::trim(state().chatId);
    if (current.isEmpty() || current == _turnStartChatId) return;
    if (_deps.guestSession) _deps.guestSession->setChatId(_turnStartChatId);
    if (!isClosed() && state().chatId != _turnStartChatId) {
        AnswerState next = copy();
        next.chatId = _turnStartChatId;
        emitWith(std::move(next));
    }
    // Guest, incognito and space chats are only let go of here and are not queued for deletion.
    if (_deps.signedIn() && !turn.prompt.isIncognito && !state().isSpaceChat()) {
        if (!_droppedChatIds.contains(current)) _droppedChatIds.append(current);
        // Not awaited: a QCoro task starts when it is called and runs on without its handle.
        deleteDroppedChats();
    }
}

// A deleted id leaves the list, while one whose deletion fails is logged and stays, to be tried
// again at the next dropped chat or published answer.
QCoro::Task<void> AnswerCubit::deleteDroppedChats() {
    if (!_deps.deleteChat || _droppedChatIds.isEmpty()) co_return;
    const LifetimeGuard::Token alive = _lifetime.token();
    const auto deleter = _deps.deleteChat;
    // The list may change or vanish during an await, so the loop runs over its own copy.
    const QList<QString> ids = _droppedChatIds;
    for (const QString& id : ids) {
        if (!alive) co_return;
        if (id == state().chatId) {  // the conversation became current again
            _droppedChatIds.removeAll(id);
            continue;
        }
        try {
            auto deleting = deleter(id);
            co_await deleting;
            if (!alive) co_return;
            _droppedChatIds.removeAll(id);
        } catch (...) {
            homeLog(QStringLiteral("Drop failed chat ") + id + QStringLiteral(": ") +
                    describeError(std::current_exception()));
        }
    }
}

void AnswerCubit::publishSavedAnswer(int turnId) {
    const QList<AnswerEntry>& turns = state().turns;
    const auto it =
        std::find_if(turns.begin(), turns.end(), [&](const AnswerEntry& e) { return e.id == turnId; });
    if (it == turns.end()) return;
    const bool spaceChat = state().isSpaceChat();
    const QString chatId = state().chatId;
    // Copied out now, because the coroutine below may go on after this state has been replaced.
    const QString html = it->html;
    const int position = int(it - turns.begin());
    const QString query = it->prompt.query;
    [](AnswerCubit* self, LifetimeGuard::Token alive, bool spaceChat, QString chatId, QString html,
       int position, QString query) -> QCoro::Task<void> {
        if (!spaceChat) {
            // Dropped chats go before the signal, so a listener that reloads the history then no
            // longer finds those whose deletion succeeded. Space chats skip this step.
            auto deleting = self->deleteDroppedChats();
            co_await deleting;
        }
        if (!alive || self->isClosed()) co_return;
        self->signal(AnswerSignal::historyChanged);
        // Tracking needs a chat id, but the history signal above goes out without one too.
        if (chatId.isEmpty() || !self->_deps.trackAdvertisers) co_return;
        auto tracker = self->_deps.trackAdvertisers;
        auto tracking = tracker->call(chatId, html, query, position);
        co_await tracking;
    }(this, _lifetime.token(), spaceChat, chatId, html, position, query);
}

void AnswerCubit::signal(AnswerSignal s) {
    if (isClosed()) return;
    AnswerState next = copy();
    next.signal = s;
    // The number rises each time, so two equal signals in a row still give two different states.
    next.signalId = state().signalId + 1;
    emitWith(std::move(next));
}

// --- load phases

void AnswerCubit::advancePhase(int turnId) {
    if (isClosed() || _stopped) return;
    const AnswerEntry* turn = find(turnId);
    if (!turn || turn->status != AnswerEntryStatus::answering) return;
    const std::optional<AnswerLoadPhase> next = nextPhaseFor(*turn);
    if (!next || *next == turn->loadPhase) return;
    const qint64 now = _deps.clock->nowMicros();
    // If 300 ms of the second have passed, the timer is set for the other 700 ms. Events that
    // arrive meanwhile find it running and leave it, and when it fires the next phase is worked
    // out from what is known by then.
    const qint64 elapsed = _phaseStartedAt ? now - *_phaseStartedAt : kPhaseMicros;
    if (elapsed >= kPhaseMicros) {
        _phaseTimer.reset();
        _phaseStartedAt = now;
        update(turnId, [&](AnswerEntry& e) { e.loadPhase = *next; });
        // When enough is already known for a further phase, it is booked now, since no other event
        // may come to drive it.
        if (const AnswerEntry* updated = find(turnId); updated && nextPhaseFor(*updated))
            armPhaseTimer(turnId, kPhaseMicros);
    } else if (!_phaseTimer) {
        armPhaseTimer(turnId, kPhaseMicros - elapsed);
    }
}

void AnswerCubit::armPhaseTimer(int turnId, qint64 micros) {
    _phaseTimer = _deps.clock->start(std::chrono::microseconds(micros), [this, turnId] {
        // Cleared before advancing, because a wake that comes slightly early arms a new timer only
        // if none is set.
        _phaseTimer.reset();
        advancePhase(turnId);
    });
}

// Gives the phase that may follow the turn's present one, or nothing while no new evidence is in.
// The evidence is the count of source and image events, the lists the turn holds and whether text
// was seen. A step may skip phases but does not go back.
std::optional<AnswerLoadPhase> AnswerCubit::nextPhaseFor(const AnswerEntry& turn) const {
    using P = AnswerLoadPhase;
    const int S = _sourceEvents, I = _imageEvents;
    const bool T = _textSeen;
    const bool hasSources = !turn.sources.isEmpty(), hasImages = !turn.images.isEmpty();
    auto textStep = [&]() -> std::optional<P> {
        if (!T) return std::nullopt;
        // With neither sources nor images there is no gathered information to announce, so the
        // turn goes straight to writing.
        return !hasSources && !hasImages ? P::writing : P::usingGatheredInfo;
    };
    auto imageStep = [&]() -> std::optional<P> {
        // With fewer than two events the finding phase comes first, even when images are already
        // held: one event and a filled list give findingImages now and imagesFound at the next
        // step.
        if (hasImages || I > 0) return I < 2 ? P::findingImages : P::imagesFound;
        return textStep();
    };
    switch (turn.loadPhase) {
        case P::none:
            // Sources follow the same rule: one event gives searchingSources, a second or a filled
            // list then leads to sourcesFound, and two at the start go to sourcesFound directly.
            if (hasSources || S > 0) return S < 2 ? P::searchingSources : P::sourcesFound;
            return imageStep();
        case P::searchingSources:
            if (S > 1 || hasSources) return P::sourcesFound;
            // A search that has brought no sources can still move on to images or text without
            // passing sourcesFound.
            return imageStep();
        case P::sourcesFound:
            return imageStep();
        case P::findingImages:
            if (I > 1 || hasImages) return P::imagesFound;
            return T ? std::optional<P>(P::usingGatheredInfo) : std::nullopt;
        case P::imagesFound:
            return T ? std::optional<P>(P::usingGatheredInfo) : std::nullopt;
        case P::usingGatheredInfo:
            return T ? std::optional<P>(P::writing) : std::nullopt;
        case P::writing:
            return std::nullopt;
    }
    return std::nullopt;
}

// Drops the evidence of the earlier turn. It also clears the start time, so submit and retry must
// set theirs after this call.
void AnswerCubit::resetPhaseTracker() {
    _phaseTimer.reset();
    _phaseStartedAt.reset();
    _sourceEvents = 0;
    _imageEvents = 0;
    _textSeen = false;
}

}  // namespace tovik::answer
