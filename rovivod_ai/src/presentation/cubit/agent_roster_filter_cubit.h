// The search field above the agent list and the filter it gives the roster.
#pragma once

#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/entities/agent_item.h"
#include "rovivod_ai/src/presentation/cubit/text_field_controller.h"

namespace tovik::rovivod_ai {

struct AgentRosterFilterState {
    QString query;  // as typed
    // The agents whose name, else last-message snippet, holds the trimmed query in any case.
    QList<AgentItem> filterAgents(const QList<AgentItem>& agents) const;
    bool operator==(const AgentRosterFilterState&) const = default;
};

class AgentRosterFilterCubit final : public Cubit<AgentRosterFilterState> {
  public:
    AgentRosterFilterCubit();
    ~AgentRosterFilterCubit() override;

    TextFieldController& controller() { return *_controller; }
    void clearSearch();
    QCoro::Task<void> close() override;

  private:
    void onSearchChanged();

    std::unique_ptr<TextFieldController> _controller = std::make_unique<TextFieldController>();
    int _listener = 0;
};

}  // namespace tovik::rovivod_ai
