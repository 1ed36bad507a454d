/*
 * Holds the state of designing an agent: name, shape, colour, preview look and progress flags.
 * Edits go through change, which works on a copy of the state and emits it only if it differs. The
 * name comes from the text controller through a listener, which has to be removed by close or,
 * failing that, by the destructor.
 */
#include "rovivod_ai/src/presentation/cubit/agent_design_cubit.h"

#include "platform/json/json.h"

namespace tovik::rovivod_ai {

AgentDesignCubit::AgentDesignCubit(QString initialName, AgentAvatarShape shape, ArgbColor color,
                                   std::function<void()> onClose)
    : Cubit(AgentDesignState{.name = initialName, .shape = shape, .color = color}),
      _onClose(std::move(onClose)) {
    // Set before the listener is added, so filling in the initial name does not trigger a state
    // change.
    _name->setText(initialName);
    _listener = _name->addListener([this] {
        if (isClosed()) return;
        change([this](AgentDesignState& s) { s.name = _name->text(); });
    });
}

AgentDesignCubit::~AgentDesignCubit() {
    if (_listener) _name->removeListener(_listener);
}

void AgentDesignCubit::change(const std::function<void(AgentDesignState&)>& edit) {
    AgentDesignState next = state();
    edit(next);
    if (next != state()) emitState(next);
}

void AgentDesignCubit::selectColor(ArgbColor color) {
    if (state().isBusy()) return;
    change([color](AgentDesignState& s) { s.color = color; });
}

void AgentDesignCubit::selectShape(AgentAvatarShape shape) {
    if (state().isBusy()) return;
    change([shape](AgentDesignState& s) { s.shape = shape; });
}

void AgentDesignCubit::selectPreviewState(AgentActionState look) {
    if (state().isBusy()) return;
    change([look](AgentDesignState& s) { s.previewState = look; });
}

void AgentDesignCubit::setSubmitting(bool submitting) {
    // Repeating the current value must not reach the edit below, which would set the preview to
    // burst again. Ending the submission leaves the burst look in place.
    if (submitting == state().isSubmitting) return;
    change([submitting](AgentDesignState& s) {
        s.isSubmitting = submitting;
        if (submitting) s.previewState = AgentActionState::burst;
    });
}

void AgentDesignCubit::setDeleting(bool deleting) {
    change([deleting](AgentDesignState& s) { s.isDeleting = deleting; });
}

void AgentDesignCubit::requestNameValidation() {
    change([](AgentDesignState& s) { s.nameValidationRequested = true; });
}

QCoro::Task<void> AgentDesignCubit::close() {
    // The callback is cleared before it runs, so it is called at most once even if close is called
    // again, also from within the callback.
    if (_onClose) std::exchange(_onClose, nullptr)();
    // Zero marks the listener as removed, which keeps the destructor from removing it a second
    // time.
    if (_listener) _name->removeListener(std::exchange(_listener, 0));
    co_await Cubit::close();
}

// The name is trimmed only here, so "  Ada " is sent as "Ada" while the state keeps what was
// typed.
QString agentDesignRequestText(const QString& name, AgentAvatarShape shape, ArgbColor color) {
    Json request{{"agent_name", name.trimmed().toStdString()},
                 {"agent_shape", avatarShapeName(shape).toStdString()},
                 {"agent_color", AgentAvatarPalette::toName(color).toStdString()}};
    return QString::fromStdString(request.dump(2));
}

}  // namespace tovik::rovivod_ai
