// One agent with its scheduled tasks, for the schedule detail view. Only the newest load applies.
#pragma once

#include "platform/async/lifetime_guard.h"
#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/usecases/rovivod_ai_use_cases.h"

#include <variant>

namespace tovik::rovivod_ai {

struct ScheduleAgentDetailsIdle {
    bool operator==(const ScheduleAgentDetailsIdle&) const = default;
};
// Keeps the requested id so that load can ignore a repeated call for the agent already on its way.
struct ScheduleAgentDetailsLoading {
    QString agentId;
    bool operator==(const ScheduleAgentDetailsLoading&) const = default;
};
struct ScheduleAgentDetailsReady {
    ScheduleAgentDetails details;
    bool operator==(const ScheduleAgentDetailsReady&) const = default;
};
// Holds the id but not the error. Load does not stop at this state, so asking for the same agent
// sends a new request.
struct ScheduleAgentDetailsFailure {
    QString agentId;
    bool operator==(const ScheduleAgentDetailsFailure&) const = default;
};
using ScheduleAgentDetailsState = std::variant<ScheduleAgentDetailsIdle, ScheduleAgentDetailsLoading,
                                               ScheduleAgentDetailsReady, ScheduleAgentDetailsFailure>;

class ScheduleAgentDetailsCubit final : public Cubit<ScheduleAgentDetailsState> {
  public:
    explicit ScheduleAgentDetailsCubit(std::shared_ptr<GetScheduleAgentDetailsUseCase> details);

    QCoro::Task<void> load(QString agentId);

  private:
    std::shared_ptr<GetScheduleAgentDetailsUseCase> _details;
    // Raised when load starts a request or clears the view. A request remembers its number, and
    // its result or error is dropped once the two differ.
    int _generation = 0;
    // Its token is taken before the wait and tested before other members are touched afterwards.
    LifetimeGuard _lifetime;
};

}  // namespace tovik::rovivod_ai
