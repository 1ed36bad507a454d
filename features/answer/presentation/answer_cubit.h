#pragma once
// The state holder of one answer page: turns each submitted prompt into an answer turn, folds the
// answer stream into it, paces its load phases (each shown at least a second), reconnects a stream
// that broke off early (at most three times, five seconds apart), ends the turn, reopens saved chats
// and signals when the conversation history changed. A generation number guards every callback.
#include "core/network/api_types.h"
#include "features/answer/domain/answer_use_cases.h"
#include "features/answer/presentation/answer_clock.h"
#include "features/answer/presentation/answer_state.h"
#include "features/answer/public/answer_history_hooks.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

#include <QHash>
#include <QSet>

namespace tovik::answer {

struct AnswerCubitDeps {
    std::shared_ptr<StreamAnswer> streamAnswer;
    std::shared_ptr<TrackAnswerAdvertisers> trackAdvertisers;
    std::shared_ptr<GuestAnswerSession> guestSession;
    std::shared_ptr<FetchAnswerChat> fetchChat;
    // The history's deletion of one saved chat (AnswerHistoryHooks); optional.
    std::function<QCoro::Task<void>(QString chatId)> deleteChat;
    std::function<bool()> signedIn;
    std::shared_ptr<AnswerClock> clock;  // the system clock when none
};

inline const QString kConnectionDropped = QStringLiteral("Connection dropped. Please try again.");
inline const QString kGuestLimitMessage =
    QStringLiteral("You've reached the guest message limit.\nCreate a FREE account to continue searching!");
inline const QString kRestrictedDefault =
    QStringLiteral("This request can't be answered. Please try another question.");
inline const QString kRequestLimitMessage =
    QStringLiteral("You've reached the request limit. Please try again later.");

// The media a look through an answer's HTML found.
struct AnswerMedia {
    VideoRef video;
    std::optional<QString> shoppingBannerHtml;
};

class AnswerCubit final : public Cubit<AnswerState> {
  public:
    explicit AnswerCubit(AnswerCubitDeps deps);
    ~AnswerCubit() override;

    void submit(const prompt_bar::AnswerPrompt& prompt);
    void stop();
    void retry(int turnId);
    void loadThread(const QString& chatId, const QString& query,
                    const std::optional<QString>& spaceId = std::nullopt);
    void setActiveIndex(int index);
    void setTurnLikeStatus(int turnId, int status);
    QCoro::Task<void> close() override;

  private:
    void emitWith(AnswerState next) { emitState(std::move(next)); }
    AnswerState copy() const;  // the state without its one-shot signal
    const AnswerEntry* find(int turnId) const;
    void update(int turnId, const std::function<void(AnswerEntry&)>& change);

    void listen(int turnId);
    void open(int turnId);
    QString sessionId();
    void onEvent(int turnId, const AnswerStreamEvent& event);
    void lookForMedia(int turnId, const QString& html);
    void onError(int turnId, std::exception_ptr error);
    void onDone(int turnId);
    bool canReconnect(const std::exception_ptr& error) const;
    void armReconnect(int turnId);
    void finish(int turnId);
    void fail(int turnId, const std::exception_ptr& error);
    void markDone(int turnId);
    void detach();
    void release();
    void block(int turnId, const QString& message, AnswerEntryStatus status = AnswerEntryStatus::blocked);
    void reachPromptLimit(int turnId, bool isGuest);
    void dropUnsavedChat(const AnswerEntry& turn);
    QCoro::Task<void> deleteDroppedChats();
    void publishSavedAnswer(int turnId);
    void signal(AnswerSignal s);
    void restartTurn(int turnId);

    void advancePhase(int turnId);
    std::optional<AnswerLoadPhase> nextPhaseFor(const AnswerEntry& turn) const;
    void resetPhaseTracker();
    void armPhaseTimer(int turnId, qint64 micros);

    AnswerCubitDeps _deps;
    LifetimeGuard _lifetime;
    int _nextTurnId = 0;
    int _generation = 0;
    std::optional<int> _liveTurnId;
    QString _turnStartChatId;
    int _reconnectAttempts = 0;
    bool _reconnecting = false;
    bool _stopped = false;
    int _sourceEvents = 0;
    int _imageEvents = 0;
    bool _textSeen = false;
    std::optional<qint64> _phaseStartedAt;
    std::unique_ptr<AnswerTimer> _phaseTimer;
    std::unique_ptr<AnswerTimer> _reconnectTimer;
    StreamSubscription _subscription;
    std::optional<core::RequestCancel> _cancel;
    QList<QString> _droppedChatIds;  // in insertion order, without duplicates
    // Per turn: the text the media were last looked for in (as its marker key), and the look.
    // A marker's occurrences in a turn's text, counted again only over what the text gained.
    struct MarkerCount {
        QString text;  // the text counted
        qsizetype count = 0;
        qsizetype last = -1;  // where its last occurrence starts
    };
    struct MediaLook {
        MarkerCount video, banner;
        QString key;
        bool running = false;
        std::optional<QString> waiting;  // the latest text that came while a look ran
    };
    QHash<int, MediaLook> _mediaLooks;
};

}  // namespace tovik::answer
