#pragma once
// One research thread: loads a stored chat, sends prompts as runs, folds each run's events into
// the streaming answer (written into the state at most every 80 ms, at once on run_done), stops
// runs, keeps feedback per turn and hands downloads to the run repository.
//
// Every operation that supersedes earlier ones raises the generation; continuations check it and
// whether the holder is closed. A stop asked for before a run's start answered belongs to that
// run: it is stopped on the server when its start answers, even after newer prompts. A stream
// that breaks or ends before run_done is read again from its first event (up to three times, with
// backoff) and folded afresh; after that the answer is kept and marked as ended early.
#include "features/razaravev/domain/entities/razaravev_live_answer.h"
#include "features/razaravev/domain/repositories/razaravev_chat_history_repository.h"
#include "features/razaravev/domain/repositories/razaravev_run_repository.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/timer_source.h"
#include "platform/bloc/cubit.h"

#include <memory>
#include <optional>

namespace tovik::razaravev {

class RAzaravevThreadCubit final : public Cubit<RAzaravevThreadState> {
  public:
    struct Options {
        std::shared_ptr<RAzaravevChatHistoryRepository> historyRepository;
        std::optional<QString> chatId;
        std::shared_ptr<TimerSource> timers;  // the system's when absent
    };
    static constexpr std::chrono::milliseconds kFlushInterval{80};
    static constexpr int kStreamRetries = 3;
    static QString endedEarlyNote() { return QStringLiteral("The answer ended early."); }

    RAzaravevThreadCubit(std::shared_ptr<RAzaravevRunRepository> runRepository, Options options);
    ~RAzaravevThreadCubit() override;

    void load(const QString& chatId);
    void sendUserMessage(const QString& prompt, const QString& modelId);
    void cancelActiveRun();
    void retry();
    void submitFeedback(const QString& type, int turnIndex);
    QCoro::Task<RAzaravevArtefactFile> downloadArtefact(QString artefactId);
    void clear();
    QCoro::Task<void> close() override;

    const std::optional<QString>& chatId() const { return _chatId; }

  private:
    struct Run;  // one prompt's run: its generation, start, stream and stop mark

    QCoro::Task<void> loadChat(QString chatId, int generation);
    QCoro::Task<void> startRun(std::shared_ptr<Run> run, QString prompt, QString modelId);
    QCoro::Task<void> sendFeedback(QString chatId, QString type, int turnIndex,
                                   std::optional<QString> previous);
    void listen(const std::shared_ptr<Run>& run);
    void onStreamEvent(const std::shared_ptr<Run>& run, const RAzaravevRunEvent& event);
    void onStreamError(const std::shared_ptr<Run>& run, std::exception_ptr error);
    void onStreamEnd(const std::shared_ptr<Run>& run);
    bool reopen(const std::shared_ptr<Run>& run);
    bool current(const std::shared_ptr<Run>& run) const;
    void emitLive(const RAzaravevLiveAnswer& live);
    void flushLive();
    void stopRun();
    void failRun(const QString& message);
    void endWithNote(const std::shared_ptr<Run>& run, const QString& note);
    void settleStreamingAnswer();
    RAzaravevThreadState with(QList<RAzaravevChatMessage> messages) const;

    std::shared_ptr<RAzaravevRunRepository> _runs;
    std::shared_ptr<RAzaravevChatHistoryRepository> _history;
    std::shared_ptr<TimerSource> _timers;
    std::optional<QString> _chatId;
    int _generation = 0;
    bool _closed = false;
    std::shared_ptr<Run> _run;  // the newest run
    std::optional<RAzaravevLiveAnswer> _pendingLive;
    std::unique_ptr<TimerHandle> _flushTimer;
    std::unique_ptr<TimerHandle> _retryTimer;
    std::unique_ptr<TimerHandle> _spentTimer;  // a timer whose callback runs; dropped later
    QList<RAzaravevSource> _keptSources;
    QList<RAzaravevArtefact> _keptArtefacts;
    LifetimeGuard _alive;
};

}  // namespace tovik::razaravev
