// The answer state holder's live stream: the events of a turn as they come, the reconnects after a
// dropped stream, and the ends of a turn (finished, failed, done).
#include "features/answer/presentation/answer_cubit.h"

#include "features/answer/answer_log.h"
#include "features/answer/presentation/answer_cubit_messages.h"
#include "platform/async/error_text.h"
#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <algorithm>

namespace tovik::answer {

using namespace std::chrono_literals;

namespace {

// A turn may open at most four streams: the first one, and one after each of up to three waits of
// this length.
constexpr auto kReconnectDelay = 5s;
constexpr int kMaxReconnects = 3;

// Keeps the current items in order and adds the received ones whose key is new; the first item
// with a key wins. Keys taken along the way join the set too, so current [a, b] and received [b,
// c, c] give [a, b, c].
template <typename T, typename Key>
QList<T> appendNew(const QList<T>& current, const QList<T>& received, Key key) {
    QSet<QString> seen;
    for (const T& item : current) seen.insert(key(item));
    QList<T> taken;
    for (const T& item : received) {
        const QString k = key(item);
        if (seen.contains(k)) continue;
        seen.insert(k);
        taken.append(item);
    }
    if (taken.isEmpty()) return current;
    return current + taken;
}

// Merges by url: a source already listed keeps its place and takes in the new data through merge,
// while an unknown one goes to the end. The order of sources already listed therefore never shifts
// as more arrive.
QList<AnswerSource> mergeSources(const QList<AnswerSource>& current, const QList<AnswerSource>& received) {
    if (received.isEmpty()) return current;
    if (current.isEmpty()) return received;
    QList<AnswerSource> out = current;
    for (const AnswerSource& s : received) {
        auto it = std::find_if(out.begin(), out.end(), [&](const AnswerSource& o) { return o.url == s.url; });
        if (it == out.end())
            out.append(s);
        else
            *it = it->merge(s);
    }
    return out;
}

// Rethrowing is the way to learn the type held in an exception_ptr. The catch by reference also
// matches classes derived from F. The pointer must not be null.
template <typename F>
bool isFailure(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const F&) {
        return true;
    } catch (...) {
    }
    return false;
}

// A server failure without a status code is treated like a network failure, both when deciding on
// a reconnect and when a turn fails.
bool isServerFailureWithoutStatus(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const core::ServerFailure& f) {
        return !f.statusCode().has_value();
    } catch (...) {
    }
    return false;
}

}  // namespace

// Starts a turn with a full set of reconnects. A reconnect goes through open instead, because
// coming here again would set the count back to zero and the limit would never be reached.
void AnswerCubit::listen(int turnId) {
    _stopped = false;
    _reconnectAttempts = 0;
    _reconnecting = false;
    _turnStartChatId = state().chatId;
    _liveTurnId = turnId;
    open(turnId);
}

QString AnswerCubit::sessionId() {
    if (!_deps.guestSession) return QString();
    return _deps.signedIn() ? _deps.guestSession->tempSessionId() : _deps.guestSession->ensure();
}

// Opens one stream for the turn, for the first try and for each reconnect alike. For a guest the
// prompt is registered with the session before sessionId() is asked for the request.
void AnswerCubit::open(int turnId) {
    const AnswerEntry* turn = find(turnId);
    if (!turn) return;
    if (!_deps.signedIn() && _deps.guestSession) {
        _deps.guestSession->beginPrompt();
        _deps.guestSession->rememberPrompt(turn->prompt.query);
    }
    // The callbacks hold the number of their own stream, so once a newer one is opened, anything
    // still coming from the older stream is ignored.
    const int generation = ++_generation;
    _cancel = core::RequestCancel();
    AnswerRequest request{turn->prompt, state().chatId, sessionId()};
    const Stream<AnswerStreamEvent> stream = _deps.streamAnswer->call(std::move(request), *_cancel);
    _subscription = stream.listen(
        [this, generation, turnId](AnswerStreamEvent e) {
            if (generation == _generation) onEvent(turnId, e);
        },
        [this, generation, turnId](std::exception_ptr e) {
            if (generation == _generation) onError(turnId, e);
        },
        [this, generation, turnId] {
            if (generation == _generation) onDone(turnId);
        },
        true);
}

void AnswerCubit::onEvent(int turnId, const AnswerStreamEvent& event) {
    // This clears only the attempt shown on the turn. _reconnectAttempts stays, so the limit
    // covers the whole turn even when data came between two drops.
    update(turnId, [](AnswerEntry& e) { e.reconnectAttempt = 0; });  // data arrived
    bool phaseStep = false;
    std::visit(
        [&](const auto& ev) {
            using E = std::decay_t<decltype(ev)>;
            if constexpr (std::is_same_v<E, AnswerUploadProgressed>) {
                update(turnId, [&](AnswerEntry& e) { e.uploadProgress = std::clamp(ev.progress, 0.0, 1.0); });
            } else if constexpr (std::is_same_v<E, AnswerChatIdReceived>) {
                if (_deps.guestSession) _deps.guestSession->rememberChat(ev.chatId);
                if (ev.chatId != state().chatId && !isClosed()) {
                    AnswerState next = copy();
                    next.chatId = ev.chatId;
                    emitWith(std::move(next));
                }
            } else if constexpr (std::is_same_v<E, AnswerTextUpdated> ||
                                 std::is_same_v<E, AnswerTextCompleted>) {
                _textSeen = true;
                update(turnId, [&](AnswerEntry& e) {
                    // Each text event replaces the whole text; nothing is appended here.
                    e.html = ev.html;
                    // Text counts as proof that the upload is over, even if the last progress
                    // event stayed below 1.
                    e.uploadProgress = 1;
                    if constexpr (std::is_same_v<E, AnswerTextCompleted>) e.textComplete = true;
                });
                lookForMedia(turnId, ev.html);
                phaseStep = true;
            } else if constexpr (std::is_same_v<E, AnswerDeepResearchTitleReceived>) {
                // Deep research and canvas share this event, so the prompt's tool decides which
                // field it fills; for other tools it changes nothing.
                update(turnId, [&](AnswerEntry& e) {
                    if (e.prompt.tool == prompt_bar::AnswerPromptTool::deepResearch)
                        e.deepResearchTitle = ev.title;
                    if (e.prompt.tool == prompt_bar::AnswerPromptTool::canvas) e.canvasTitle = ev.title;
                });
            } else if constexpr (std::is_same_v<E, AnswerDeepResearchDescriptionReceived>) {
                update(turnId, [&](AnswerEntry& e) {
                    if (e.prompt.tool == prompt_bar::AnswerPromptTool::deepResearch)
                        e.deepResearchDescription = ev.description;
                    if (e.prompt.tool == prompt_bar::AnswerPromptTool::canvas)
                        e.canvasDescription = ev.description;
                });
            } else if constexpr (std::is_same_v<E, AnswerMapDataReceived>) {
                update(turnId, [&](AnswerEntry& e) {
                    // Places add up over several events, and entries that are not JSON objects are
                    // skipped. After the first such event the list is set, even if it is empty.
                    QList<MapData> list = e.mapList.value_or(QList<MapData>());
                    for (const Json& place : ev.places)
                        if (place.is_object()) list.append(MapData::fromJson(place));
                    e.mapList = list;
                });
            } else if constexpr (std::is_same_v<E, AnswerSourcesReceived>) {
                // Counts events, not sources, so one that brings only known sources still counts.
                ++_sourceEvents;
                update(turnId, [&](AnswerEntry& e) { e.sources = mergeSources(e.sources, ev.sources); });
                phaseStep = true;
            } else if constexpr (std::is_same_v<E, AnswerImagesReceived>) {
                ++_imageEvents;
                update(turnId, [&](AnswerEntry& e) {
                    e.images =
                        appendNew(e.images, ev.images, [](const AnswerImage& i) { return i.imageUrl; });
                });
                phaseStep = true;
            } else if constexpr (std::is_same_v<E, AnswerProductsReceived>) {
                update(turnId, [&](AnswerEntry& e) {
                    e.products =
                        appendNew(e.products, ev.products, [](const AnswerProduct& p) { return p.link; });
                    // A banner sent with the products replaces one found in the HTML, while
                    // lookForMedia only fills an empty field. An empty banner leaves the present
                    // one alone.
                    if (!ev.bannerHtml.isEmpty()) e.shoppingBannerHtml = ev.bannerHtml;
                });
            } else if constexpr (std::is_same_v<E, AnswerFollowUpsReceived>) {
                update(turnId, [&](AnswerEntry& e) { e.followUps = ev.questions; });
            } else if constexpr (std::is_same_v<E, AnswerPayloadFinished>) {
                update(turnId, [](AnswerEntry& e) { e.payloadFinished = true; });
            } else if constexpr (std::is_same_v<E, AnswerCompleted>) {
                finish(turnId);
            } else if constexpr (std::is_same_v<E, AnswerBlocked>) {
                block(turnId, ev.message, AnswerEntryStatus::notSafe);
            } else if constexpr (std::is_same_v<E, AnswerRestricted>) {
                block(turnId, text::trim(ev.message).isEmpty() ? kRestrictedDefault : ev.message);
            } else if constexpr (std::is_same_v<E, AnswerLimitReached>) {
                reachPromptLimit(turnId, ev.isGuest);
            }
        },
        event);
    // Runs after the visit, so the phase is chosen with this event's data and counters already in
    // place.
    if (phaseStep) advancePhase(turnId);
}

// Errors after a stop or from a cancelled request are expected and leave the turn as it is.
void AnswerCubit::onError(int turnId, std::exception_ptr error) {
    if (_stopped || isFailure<core::RequestCancelledFailure>(error)) return;
    const AnswerEntry* turn = find(turnId);
    // Checked before the reconnect, because armReconnect replaces the turn with a fresh one and
    // would throw away content that is already there.
    if (turn && turn->status == AnswerEntryStatus::answering && turn->contentReady()) {
        finish(turnId);
    } else if (_liveTurnId == turnId && canReconnect(error)) {
        armReconnect(turnId);
    } else {
        fail(turnId, error);
    }
}

void AnswerCubit::onDone(int turnId) {
    // After AnswerCompleted, finish has cleared the live turn, so the stream's own end does
    // nothing more here.
    if (_reconnecting || _stopped || _liveTurnId != turnId) return;
    const AnswerEntry* turn = find(turnId);
    // A stream that ends without an error but brought only blank text is treated as dropped and
    // tried again. With the attempts used up, finish marks such a turn as failed.
    if (!turn || turn->status != AnswerEntryStatus::answering || !text::trim(turn->html).isEmpty() ||
        _reconnectAttempts >= kMaxReconnects)
        finish(turnId);
    else
        armReconnect(turnId);
}

bool AnswerCubit::canReconnect(const std::exception_ptr& error) const {
    if (_reconnectAttempts >= kMaxReconnects) return false;
    return isFailure<core::NetworkFailure>(error) || isServerFailureWithoutStatus(error);
}

void AnswerCubit::armReconnect(int turnId) {
    // Raised now and not only in open, so late callbacks of the broken stream can't touch the
    // fresh turn during the wait.
    ++_generation;
    ++_reconnectAttempts;
    _reconnecting = true;
    detach();
    if (const AnswerEntry* turn = find(turnId)) dropUnsavedChat(*turn);
    resetPhaseTracker();
    const AnswerEntry* turn = find(turnId);
    if (!turn) return;
    // Copied, since the update below overwrites the entry that holds it.
    const prompt_bar::AnswerPrompt prompt = turn->prompt;
    const int attempt = _reconnectAttempts;
    update(turnId, [&](AnswerEntry& e) {
        // The partial text, sources and images go, so the next stream fills an empty turn instead
        // of mixing with leftovers. The attempt number is set afterwards, as the assignment
        // replaces every field.
        e = AnswerEntry::fresh(turnId, prompt);
        e.reconnectAttempt = attempt;
    });
    if (!AnswerEntry::isMediaPrompt(prompt)) _phaseStartedAt = _deps.clock->nowMicros();
    _reconnectTimer = _deps.clock->start(kReconnectDelay, [this, turnId] {
        _reconnectTimer.reset();
        _reconnecting = false;
        // The user may have stopped, closed the page or moved to another turn during the wait, so
        // all of this is checked again before opening.
        if (_stopped || isClosed() || _liveTurnId != turnId) return;
        const AnswerEntry* t = find(turnId);
        if (!t || t->status != AnswerEntryStatus::answering) return;
        open(turnId);
    });
}

// Ends a turn by what it holds: with text it is done, with blank text it has failed. A turn that
// is no longer answering is left alone, so a second call does no harm.
void AnswerCubit::finish(int turnId) {
    if (_liveTurnId == turnId) {
        _liveTurnId.reset();
        detach();
    }
    const AnswerEntry* turn = find(turnId);
    if (!turn || turn->status != AnswerEntryStatus::answering) return;
    if (!text::trim(turn->html).isEmpty()) {
        markDone(turnId);
        publishSavedAnswer(turnId);
        return;
    }
    if (_reconnectAttempts > 0) dropUnsavedChat(*turn);
    // With no reconnect tried the message says no answer could be made; after one or more it says
    // the connection dropped.
    const QString message = _reconnectAttempts == 0 ? kCantGenerateAnswer : kConnectionDropped;
    update(turnId, [&](AnswerEntry& e) {
        e.status = AnswerEntryStatus::failed;
        e.reconnectAttempt = 0;
        e.message = message;
    });
}

void AnswerCubit::fail(int turnId, const std::exception_ptr& error) {
    const AnswerEntry* turn = find(turnId);
    // Only the failures that canReconnect accepts by type drop the chat here; a server failure
    // with a status code does not.
    if (turn && turn->status == AnswerEntryStatus::answering &&
        (isFailure<core::NetworkFailure>(error) || isServerFailureWithoutStatus(error)))
        dropUnsavedChat(*turn);
    if (_liveTurnId == turnId) {
        _liveTurnId.reset();
        detach();
    }
    // The general message stands unless the error is a core::Failure with a text of its own that
    // isn't blank.
    QString message = kCantGenerateAnswer;
    try {
        std::rethrow_exception(error);
    } catch (const core::Failure& f) {
        if (!text::trim(f.message()).isEmpty()) message = f.message();
    } catch (...) {
    }
    update(turnId, [&](AnswerEntry& e) {
        // A turn that has already ended keeps its status and message.
        if (e.status != AnswerEntryStatus::answering) return;
        e.status = AnswerEntryStatus::failed;
        e.message = message;
        e.reconnectAttempt = 0;
    });
}

void AnswerCubit::markDone(int turnId) {
    update(turnId, [](AnswerEntry& e) {
        e.status = AnswerEntryStatus::done;
        // Set here as well, because a stream may end after some text without ever sending
        // AnswerTextCompleted.
        e.textComplete = true;
        e.reconnectAttempt = 0;
    });
}

}  // namespace tovik::answer
