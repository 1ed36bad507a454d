// The state of the agent design dialog: the name as typed, the shape, the colour, the look of the
// preview mascot, whether a save or a delete is in flight, and whether a blank name was tried.
#pragma once

#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/entities/agent_avatar.h"
#include "rovivod_ai/src/presentation/cubit/text_field_controller.h"

#include <functional>
#include <memory>

namespace tovik::rovivod_ai {

struct AgentDesignState {
    QString name;
    AgentAvatarShape shape = AgentAvatarShape::circle;
    ArgbColor color = 0xFF2E2F3C;
    AgentActionState previewState = AgentActionState::idle;
    bool isSubmitting = false;
    bool isDeleting = false;
    bool nameValidationRequested = false;

    bool showNameError() const {
        return nameValidationRequested && name.trimmed().isEmpty() && !isSubmitting && !isDeleting;
    }
    bool isBusy() const { return isSubmitting || isDeleting; }
    bool operator==(const AgentDesignState&) const = default;
};

class AgentDesignCubit final : public Cubit<AgentDesignState> {
  public:
    // `onClose` runs when the holder closes (the dialog resets the shared pointer there).
    AgentDesignCubit(QString initialName, AgentAvatarShape shape, ArgbColor color,
                     std::function<void()> onClose = {});
    ~AgentDesignCubit() override;

    TextFieldController& nameController() { return *_name; }
    void selectColor(ArgbColor color);
    void selectShape(AgentAvatarShape shape);
    void selectPreviewState(AgentActionState look);
    void setSubmitting(bool submitting);
    void setDeleting(bool deleting);
    void requestNameValidation();
    QCoro::Task<void> close() override;

  private:
    void change(const std::function<void(AgentDesignState&)>& edit);

    std::unique_ptr<TextFieldController> _name = std::make_unique<TextFieldController>();
    int _listener = 0;
    std::function<void()> _onClose;
};

// The request line the create dialog writes to the log: {"agent_name", "agent_shape",
// "agent_color"}, indented by two spaces.
QString agentDesignRequestText(const QString& name, AgentAvatarShape shape, ArgbColor color);

}  // namespace tovik::rovivod_ai
