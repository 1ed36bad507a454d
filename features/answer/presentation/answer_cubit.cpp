#include "features/answer/presentation/answer_cubit.h"

#include "features/answer/answer_log.h"
#include "platform/async/error_text.h"
#include "platform/html/html_document.h"
#include "platform/json/json.h"
#include "platform/text/trim.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tovik::answer {

using namespace std::chrono_literals;

namespace {

constexpr qint64 kPhaseMicros = 1'000'000;
constexpr auto kReconnectDelay = 5s;
constexpr int kMaxReconnects = 3;
const QString kCantGenerateAnswer = QStringLiteral("Can't generate an answer. Please try again.");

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

const QLatin1String kVideoMarker("<video");
const QLatin1String kBannerMarker("ai-ads-block");

// What decides whether a look for a marker's element can find more than the last one: how often
// the marker occurs, and whether the tag holding its last occurrence has ended. A streamed answer
// only grows at its end, so text after that changes nothing.
QString markerKey(const QString& html, QLatin1String marker) {
    const qsizetype last = html.lastIndexOf(marker);
    if (last < 0) return QStringLiteral("-");
    const bool tagEnded = html.indexOf(u'>', last + marker.size()) >= 0;
    return QString::number(html.count(marker)) + (tagEnded ? u'>' : u'<');
}

// The video and the shopping banner found in a text's HTML; runs on a worker thread.
AnswerMedia findMedia(const QString& html, bool wantVideo, bool wantBanner) {
    AnswerMedia found;
    if (wantVideo && html.contains(kVideoMarker)) found.video = VideoModel::parseFromHtml(html);
    if (wantBanner && html.contains(kBannerMarker)) {
        const html::HtmlDocument doc = html::HtmlDocument::parse(html);
        const html::NodeId block = doc.querySelector(doc.root(), u".ai-ads-block");
        if (block != html::kNoNode) found.shoppingBannerHtml = doc.outerHtml(block);
    }
    return found;
}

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

AnswerCubit::AnswerCubit(AnswerCubitDeps deps) : Cubit(AnswerState()), _deps(std::move(deps)) {
    if (!_deps.clock) _deps.clock = systemAnswerClock();
    if (!_deps.signedIn) _deps.signedIn = [] { return false; };
    // Every answer page starts a guest conversation afresh.
    if (_deps.guestSession) _deps.guestSession->clearChat();
}

AnswerCubit::~AnswerCubit() {
    _lifetime.end();
    _stopped = true;
    _reconnectTimer.reset();
    _phaseTimer.reset();
    _subscription.cancel();
    if (_cancel) _cancel->cancel();
}

AnswerState AnswerCubit::copy() const {
    AnswerState s = state();
    s.signal = AnswerSignal::none;
    return s;
}

const AnswerEntry* AnswerCubit::find(int turnId) const {
    for (const AnswerEntry& e : state().turns)
        if (e.id == turnId) return &e;
    return nullptr;
}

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
    next.turns[it - turns.begin()] = std::move(changed);
    emitWith(std::move(next));
}

// --- public operations

void AnswerCubit::submit(const AnswerPrompt& prompt) {
    if (isClosed()) return;
    const QString query = text::trim(prompt.query);
    const QString chatId = text::trim(prompt.chatId.value_or(QString()));
    const QString promptSpace = text::trim(prompt.spaceId.value_or(QString()));
    const std::optional<QString> spaceId =
        !promptSpace.isEmpty() ? std::optional<QString>(promptSpace) : state().spaceId;
    if (state().turns.isEmpty() && !chatId.isEmpty()) {
        loadThread(chatId, query, spaceId);
        return;
    }
    if (query.isEmpty()) return;
    stop();
    resetPhaseTracker();
    if (!AnswerEntry::isMediaPrompt(prompt)) _phaseStartedAt = _deps.clock->nowMicros();
    const QString turnChat = !state().chatId.isEmpty() ? state().chatId : chatId;
    AnswerPrompt turnPrompt;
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
    ++_generation;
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
    if (state().turns.size() == 1 && turn->status == AnswerEntryStatus::failed &&
        text::trim(turn->html).isEmpty() && !text::trim(turn->prompt.chatId.value_or(QString())).isEmpty()) {
        const AnswerPrompt p = turn->prompt;
        loadThread(*p.chatId, p.query, p.spaceId ? p.spaceId : state().spaceId);
        return;
    }
    const AnswerPrompt prompt = turn->prompt;
    stop();
    resetPhaseTracker();
    if (!AnswerEntry::isMediaPrompt(prompt)) _phaseStartedAt = _deps.clock->nowMicros();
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
    const int generation = ++_generation;
    const std::optional<QString> spaceId = spaceIdIn ? spaceIdIn : state().spaceId;
    AnswerState loading = copy();
    loading.chatId = chatId;
    loading.spaceId = spaceId;
    loading.isLoadingThread = true;
    emitWith(std::move(loading));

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
        if (!alive || self->isClosed() || generation != self->_generation) co_return;
        AnswerState next = self->copy();
        next.spaceId = spaceId;
        next.isLoadingThread = false;
        if (thread) {
            QList<AnswerEntry> turns;
            for (const AnswerChatTurn& t : thread->turns) {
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
            if (!remembered.isEmpty() && std::none_of(turns.begin(), turns.end(), [&](const AnswerEntry& e) {
                    return text::trim(e.prompt.query) == remembered;
                })) {
                AnswerPrompt p;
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
            next.activeIndex = turns.isEmpty() ? 0 : int(turns.size()) - 1;
            next.turns = turns;
        } else {
            AnswerPrompt p;
            p.query = query;
            p.spaceId = spaceId;
            p.chatId = chatId;
            AnswerEntry e = AnswerEntry::fresh(self->_nextTurnId++, p);
            e.status = AnswerEntryStatus::failed;
            e.message = failure.isEmpty() ? kCantGenerateAnswer : failure;
            next.turns = {e};
            next.activeIndex = 0;
        }
        self->emitWith(std::move(next));
    }(this, _lifetime.token(), generation, chatId, query, spaceId);
}

// --- the live stream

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

void AnswerCubit::open(int turnId) {
    const AnswerEntry* turn = find(turnId);
    if (!turn) return;
    if (!_deps.signedIn() && _deps.guestSession) {
        _deps.guestSession->beginPrompt();
        _deps.guestSession->rememberPrompt(turn->prompt.query);
    }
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
                    e.html = ev.html;
                    e.uploadProgress = 1;
                    if constexpr (std::is_same_v<E, AnswerTextCompleted>) e.textComplete = true;
                });
                lookForMedia(turnId, ev.html);
                phaseStep = true;
            } else if constexpr (std::is_same_v<E, AnswerDeepResearchTitleReceived>) {
                update(turnId, [&](AnswerEntry& e) {
                    if (e.prompt.tool == AnswerPromptTool::deepResearch) e.deepResearchTitle = ev.title;
                    if (e.prompt.tool == AnswerPromptTool::canvas) e.canvasTitle = ev.title;
                });
            } else if constexpr (std::is_same_v<E, AnswerDeepResearchDescriptionReceived>) {
                update(turnId, [&](AnswerEntry& e) {
                    if (e.prompt.tool == AnswerPromptTool::deepResearch)
                        e.deepResearchDescription = ev.description;
                    if (e.prompt.tool == AnswerPromptTool::canvas) e.canvasDescription = ev.description;
                });
            } else if constexpr (std::is_same_v<E, AnswerMapDataReceived>) {
                update(turnId, [&](AnswerEntry& e) {
                    QList<MapData> list = e.mapList.value_or(QList<MapData>());
                    for (const Json& place : ev.places)
                        if (place.is_object()) list.append(MapData::fromJson(place));
                    e.mapList = list;
                });
            } else if constexpr (std::is_same_v<E, AnswerSourcesReceived>) {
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
    if (phaseStep) advancePhase(turnId);
}

void AnswerCubit::onError(int turnId, std::exception_ptr error) {
    if (_stopped || isFailure<core::RequestCancelledFailure>(error)) return;
    const AnswerEntry* turn = find(turnId);
    if (turn && turn->status == AnswerEntryStatus::answering && turn->contentReady()) {
        finish(turnId);
    } else if (_liveTurnId == turnId && canReconnect(error)) {
        armReconnect(turnId);
    } else {
        fail(turnId, error);
    }
}

void AnswerCubit::onDone(int turnId) {
    if (_reconnecting || _stopped || _liveTurnId != turnId) return;
    const AnswerEntry* turn = find(turnId);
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
    ++_generation;
    ++_reconnectAttempts;
    _reconnecting = true;
    detach();
    if (const AnswerEntry* turn = find(turnId)) dropUnsavedChat(*turn);
    resetPhaseTracker();
    const AnswerEntry* turn = find(turnId);
    if (!turn) return;
    const AnswerPrompt prompt = turn->prompt;
    const int attempt = _reconnectAttempts;
    update(turnId, [&](AnswerEntry& e) {
        e = AnswerEntry::fresh(turnId, prompt);
        e.reconnectAttempt = attempt;
    });
    if (!AnswerEntry::isMediaPrompt(prompt)) _phaseStartedAt = _deps.clock->nowMicros();
    _reconnectTimer = _deps.clock->start(kReconnectDelay, [this, turnId] {
        _reconnectTimer.reset();
        _reconnecting = false;
        if (_stopped || isClosed() || _liveTurnId != turnId) return;
        const AnswerEntry* t = find(turnId);
        if (!t || t->status != AnswerEntryStatus::answering) return;
        open(turnId);
    });
}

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
    const QString message = _reconnectAttempts == 0 ? kCantGenerateAnswer : kConnectionDropped;
    update(turnId, [&](AnswerEntry& e) {
        e.status = AnswerEntryStatus::failed;
        e.reconnectAttempt = 0;
        e.message = message;
    });
}

void AnswerCubit::fail(int turnId, const std::exception_ptr& error) {
    const AnswerEntry* turn = find(turnId);
    if (turn && turn->status == AnswerEntryStatus::answering &&
        (isFailure<core::NetworkFailure>(error) || isServerFailureWithoutStatus(error)))
        dropUnsavedChat(*turn);
    if (_liveTurnId == turnId) {
        _liveTurnId.reset();
        detach();
    }
    QString message = kCantGenerateAnswer;
    try {
        std::rethrow_exception(error);
    } catch (const core::Failure& f) {
        if (!text::trim(f.message()).isEmpty()) message = f.message();
    } catch (...) {
    }
    update(turnId, [&](AnswerEntry& e) {
        if (e.status != AnswerEntryStatus::answering) return;
        e.status = AnswerEntryStatus::failed;
        e.message = message;
        e.reconnectAttempt = 0;
    });
}

void AnswerCubit::markDone(int turnId) {
    update(turnId, [](AnswerEntry& e) {
        e.status = AnswerEntryStatus::done;
        e.textComplete = true;
        e.reconnectAttempt = 0;
    });
}

void AnswerCubit::detach() {
    if (_cancel) _cancel->cancel();
    _cancel.reset();
    _subscription.cancel();
    _subscription = StreamSubscription();
}

void AnswerCubit::release() {
    _liveTurnId.reset();
    _reconnecting = false;
    _reconnectTimer.reset();
    resetPhaseTracker();
    detach();
}

void AnswerCubit::block(int turnId, const QString& message, AnswerEntryStatus status) {
    release();
    update(turnId, [&](AnswerEntry& e) {
        e.status = status;
        e.message = message;
    });
}

void AnswerCubit::reachPromptLimit(int turnId, bool isGuest) {
    release();
    if (isClosed()) return;
    if (isGuest && _deps.signedIn()) {
        update(turnId, [](AnswerEntry& e) {
            e.status = AnswerEntryStatus::blocked;
            e.message = kCantGenerateAnswer;
        });
    } else if (isGuest) {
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

void AnswerCubit::dropUnsavedChat(const AnswerEntry& turn) {
    const QString current = text::trim(state().chatId);
    if (current.isEmpty() || current == _turnStartChatId) return;
    if (_deps.guestSession) _deps.guestSession->setChatId(_turnStartChatId);
    if (!isClosed() && state().chatId != _turnStartChatId) {
        AnswerState next = copy();
        next.chatId = _turnStartChatId;
        emitWith(std::move(next));
    }
    if (_deps.signedIn() && !turn.prompt.isIncognito && !state().isSpaceChat()) {
        if (!_droppedChatIds.contains(current)) _droppedChatIds.append(current);
        deleteDroppedChats();
    }
}

QCoro::Task<void> AnswerCubit::deleteDroppedChats() {
    if (!_deps.deleteChat || _droppedChatIds.isEmpty()) co_return;
    const LifetimeGuard::Token alive = _lifetime.token();
    const auto deleter = _deps.deleteChat;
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
    const QString html = it->html;
    const int position = int(it - turns.begin());
    const QString query = it->prompt.query;
    [](AnswerCubit* self, LifetimeGuard::Token alive, bool spaceChat, QString chatId, QString html,
       int position, QString query) -> QCoro::Task<void> {
        if (!spaceChat) {
            auto deleting = self->deleteDroppedChats();
            co_await deleting;
        }
        if (!alive || self->isClosed()) co_return;
        self->signal(AnswerSignal::historyChanged);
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
    const qint64 elapsed = _phaseStartedAt ? now - *_phaseStartedAt : kPhaseMicros;
    if (elapsed >= kPhaseMicros) {
        _phaseTimer.reset();
        _phaseStartedAt = now;
        update(turnId, [&](AnswerEntry& e) { e.loadPhase = *next; });
        if (const AnswerEntry* updated = find(turnId); updated && nextPhaseFor(*updated))
            armPhaseTimer(turnId, kPhaseMicros);
    } else if (!_phaseTimer) {
        armPhaseTimer(turnId, kPhaseMicros - elapsed);
    }
}

void AnswerCubit::armPhaseTimer(int turnId, qint64 micros) {
    _phaseTimer = _deps.clock->start(std::chrono::microseconds(micros), [this, turnId] {
        _phaseTimer.reset();
        advancePhase(turnId);
    });
}

std::optional<AnswerLoadPhase> AnswerCubit::nextPhaseFor(const AnswerEntry& turn) const {
    using P = AnswerLoadPhase;
    const int S = _sourceEvents, I = _imageEvents;
    const bool T = _textSeen;
    const bool hasSources = !turn.sources.isEmpty(), hasImages = !turn.images.isEmpty();
    auto textStep = [&]() -> std::optional<P> {
        if (!T) return std::nullopt;
        return !hasSources && !hasImages ? P::writing : P::usingGatheredInfo;
    };
    auto imageStep = [&]() -> std::optional<P> {
        if (hasImages || I > 0) return I < 2 ? P::findingImages : P::imagesFound;
        return textStep();
    };
    switch (turn.loadPhase) {
        case P::none:
            if (hasSources || S > 0) return S < 2 ? P::searchingSources : P::sourcesFound;
            return imageStep();
        case P::searchingSources:
            if (S > 1 || hasSources) return P::sourcesFound;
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

void AnswerCubit::resetPhaseTracker() {
    _phaseTimer.reset();
    _phaseStartedAt.reset();
    _sourceEvents = 0;
    _imageEvents = 0;
    _textSeen = false;
}

// --- media in the answer's HTML

// HTML parsing stays off the UI thread, and one look per turn runs at a time: text that comes
// while it runs waits, and only the latest of it is looked at next. A look runs only when the
// text may hold more than the last look found (see markerKey).
void AnswerCubit::lookForMedia(int turnId, const QString& html) {
    const AnswerEntry* turn = find(turnId);
    if (!turn) return;
    const bool wantVideo = !turn->video;
    const bool wantBanner = !turn->shoppingBannerHtml;
    const QString key = (wantVideo ? markerKey(html, kVideoMarker) : QString()) + u'|' +
                        (wantBanner ? markerKey(html, kBannerMarker) : QString());
    MediaLook& look = _mediaLooks[turnId];
    if (key == look.key) return;
    look.key = key;
    if (!(wantVideo && html.contains(kVideoMarker)) && !(wantBanner && html.contains(kBannerMarker))) return;
    if (look.running) {
        look.waiting = html;
        return;
    }
    look.running = true;
    [](AnswerCubit* self, LifetimeGuard::Token alive, int generation, int turnId, QString html,
       bool wantVideo, bool wantBanner) -> QCoro::Task<void> {
        for (;;) {
            QFuture<AnswerMedia> future = QtConcurrent::run(
                [html, wantVideo, wantBanner] { return findMedia(html, wantVideo, wantBanner); });
            const AnswerMedia found = co_await future;
            if (!alive || self->isClosed()) co_return;
            MediaLook& look = self->_mediaLooks[turnId];
            if (generation == self->_generation && (found.video || found.shoppingBannerHtml)) {
                self->update(turnId, [&](AnswerEntry& e) {
                    if (!e.video && found.video) e.video = found.video;
                    if (!e.shoppingBannerHtml && found.shoppingBannerHtml)
                        e.shoppingBannerHtml = found.shoppingBannerHtml;
                });
            }
            const AnswerEntry* turn = self->find(turnId);
            if (!look.waiting || !turn || generation != self->_generation) {
                look.running = false;
                look.waiting.reset();
                co_return;
            }
            html = *std::exchange(look.waiting, std::nullopt);
            wantVideo = !turn->video;
            wantBanner = !turn->shoppingBannerHtml;
        }
    }(this, _lifetime.token(), _generation, turnId, html, wantVideo, wantBanner);
}

}  // namespace tovik::answer
