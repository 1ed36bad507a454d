#pragma once
// The image-to-video screen's state holder: loads the showcase and the creations, starts a
// generation with an entry shown while the request runs, and polls each started job every 20
// seconds until its video is ready, the job fails, or 18 polls have passed.
#include "features/assistant_kit/presentation/state/assistant_cubit.h"
#include "features/gpt_imagine/domain/repo/gpt_imagine_repo.h"
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_state.h"
#include "platform/async/timer_source.h"

#include <QHash>

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::gpt_imagine {

class GptImagineCubit final : public assistant_kit::AssistantCubit<GptImagineState> {
  public:
    static constexpr std::chrono::seconds kPollInterval{20};
    static constexpr int kMaxPolls = 18;

    struct Seams {
        std::shared_ptr<TimerSource> timers;      // the system's when absent
        std::function<qint64()> nowMilliseconds;  // the system clock when absent
    };
    explicit GptImagineCubit(std::shared_ptr<GptImagineRepo> repo, Seams seams = {});
    ~GptImagineCubit() override;

    QCoro::Task<void> loadInitial();
    QCoro::Task<void> refreshCreations();
    // `onSubmitted` runs once the server has accepted the generation.
    QCoro::Task<void> submitPrompt(prompt_bar::AnswerPrompt prompt, std::function<void()> onSubmitted = {});
    void setTool(prompt_bar::AnswerPromptTool tool);
    void setAttachment(const std::optional<prompt_bar::AnswerAttachment>& attachment);
    void updatePrompt(const QString& text);
    void clearMessages();

    // The ids that have a running poll timer (tests).
    QList<QString> polledIds() const { return _polls.keys(); }

  private:
    void stopWork() override { stopAllPolling(); }

    struct Poll {
        std::unique_ptr<TimerHandle> timer;
        int ticks = 0;
    };
    // `ticks`: polls counted as spent already (a job resumed after a reload).
    void startPolling(const QString& id, int ticks = 0);
    void stopPolling(const QString& id);
    void stopAllPolling();
    QCoro::Task<void> tick(QString id);
    void dropPolledId(const QString& id);

    std::shared_ptr<GptImagineRepo> _repo;
    Seams _seams;
    QHash<QString, std::shared_ptr<Poll>> _polls;
};

}  // namespace tovik::gpt_imagine
