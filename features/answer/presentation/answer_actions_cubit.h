#pragma once
// The state holder of one answer's actions bar: like and dislike feedback, read-aloud (one turn of
// the whole application at a time), one document download at a time, and the copy confirmation.
#include "features/answer/domain/answer_use_cases.h"
#include "features/answer/domain/text_to_speech_service.h"
#include "features/answer/presentation/answer_clock.h"
#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"

namespace tovik::answer {

struct AnswerActionsState {
    int likeStatus = 2;
    bool isListening = false;
    bool isCopied = false;
    bool isDownloading = false;
    std::optional<QString> feedbackMessage;  // one-shot: a copy that does not name it has none
    bool operator==(const AnswerActionsState&) const = default;
};

struct AnswerActionsDeps {
    std::shared_ptr<DownloadAnswerDocument> download;
    int likeStatus = 2;
    std::function<void(int)> onLikeStatus;
    std::shared_ptr<SubmitAnswerFeedback> feedback;
    std::shared_ptr<TextToSpeechService> speech;
    std::function<bool()> canShareFeedback;
    std::shared_ptr<AnswerClock> clock;  // the system clock when none
};

inline const QString kLogInForFeedback = QStringLiteral("Log in to share your feedback with us.");
inline const QString kFeedbackAlreadySubmitted = QStringLiteral("Feedback already submitted");
inline const QString kFeedbackThanks = QStringLiteral("Thank you for your feedback");
inline const QString kFeedbackFailed = QStringLiteral("Something went wrong, please try again");

class AnswerActionsCubit final : public Cubit<AnswerActionsState> {
  public:
    explicit AnswerActionsCubit(AnswerActionsDeps deps);
    ~AnswerActionsCubit() override;

    void applyLikeStatus(int status);
    QCoro::Task<void> submitLike(QString answer, QString chatId, QString prompt, int turnIndex);
    QCoro::Task<void> submitDislike(QString answer, QString chatId, QString prompt, int turnIndex);
    QCoro::Task<void> toggleListen(QString text);
    QCoro::Task<std::optional<bool>> download(QString text, QString format, QString prompt);
    void markCopied();
    QCoro::Task<void> close() override;

    // The instance reading aloud, application-wide; none when nobody reads.
    static ValueNotifier<AnswerActionsCubit*>& reading();

  private:
    AnswerActionsState next() const;
    void emitIfOpen(AnswerActionsState s);
    QCoro::Task<void> submitFeedback(QString type, int status, QString answer, QString chatId, QString prompt,
                                     int turnIndex);
    void claimReading();
    void syncReading();
    void onEngineActivity();

    AnswerActionsDeps _deps;
    LifetimeGuard _lifetime;
    SpeechOwner _speechOwner;
    bool _engineWasActive = false;
    bool _starting = false;
    bool _submitting = false;
    bool _closing = false;
    int _readingListener = 0;
    int _speakingListener = 0;
    std::unique_ptr<AnswerTimer> _copiedTimer;
};

}  // namespace tovik::answer
