/*
 * Loads one agent's details and reports idle, loading, ready or failure through the state, with a
 * generation number deciding whether an answer may still be shown.
 */
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"

namespace tovik::rovivod_ai {

ScheduleAgentDetailsCubit::ScheduleAgentDetailsCubit(std::shared_ptr<GetScheduleAgentDetailsUseCase> details)
    : Cubit(ScheduleAgentDetailsIdle{}), _details(std::move(details)) {}

QCoro::Task<void> ScheduleAgentDetailsCubit::load(QString agentId) {
    const QString id = agentId.trimmed();
    if (id.isEmpty()) {
        // Raising the generation drops an answer still on its way, which would otherwise replace
        // the idle state.
        ++_generation;
        emitState(ScheduleAgentDetailsIdle{});
        co_return;
    }
    // An id already shown or being loaded is not requested again. After a failure it is, so the
    // same call serves as a retry.
    if (const auto* ready = std::get_if<ScheduleAgentDetailsReady>(&state());
        ready && ready->details.id == id)
        co_return;
    if (const auto* loading = std::get_if<ScheduleAgentDetailsLoading>(&state());
        loading && loading->agentId == id)
        co_return;
    const int generation = ++_generation;
    emitState(ScheduleAgentDetailsLoading{id});
    const auto life = _lifetime.token();
    try {
        auto loadingDetails = _details->call(id);
        ScheduleAgentDetails details = co_await loadingDetails;
        // The token comes first: after the wait the members may be read only if the cubit still
        // exists.
        if (!life || isClosed() || generation != _generation) co_return;
        emitState(ScheduleAgentDetailsReady{std::move(details)});
    } catch (...) {
        if (!life || isClosed() || generation != _generation) co_return;
        emitState(ScheduleAgentDetailsFailure{id});
    }
}

}  // namespace tovik::rovivod_ai
