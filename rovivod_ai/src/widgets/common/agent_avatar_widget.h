// The one way an agent is drawn: a mascot whose colour, shape and state follow the agent's, that
// shows a short burst when thinking ends, and whose eyes may follow the shared pointer position.
#pragma once

#include "reactive_revev/src/core/revev_controller.h"
#include "rovivod_ai/src/domain/entities/agent_avatar.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tovik::reactive_revev {
class RevevAvatar;
}

namespace tovik::rovivod_ai {

// The mascot's own shade for every palette colour but black; none for black and any other colour.
std::optional<reactive_revev::RevevPredefinedColor> toRevevPredefinedColor(ArgbColor color);
reactive_revev::RevevState toRevevState(AgentActionState state);

// The last known global pointer position that avatars following the pointer look at.
class AgentGazeTracker {
  public:
    static std::optional<QPointF> globalPointerPosition();
    static void updatePointer(QPointF position);
    static void resetPointer();
    static int addListener(std::function<void()> listener);
    static void removeListener(int handle);
};

// A one-shot timer the avatar settles with; tests hand in one they fire themselves.
class AvatarSettleTimer {
  public:
    virtual ~AvatarSettleTimer() = default;
    // Replaces a pending shot.
    virtual void start(int milliseconds, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
};

struct AgentAvatarInputs {
    AgentAvatarShape shape = AgentAvatarShape::circle;
    ArgbColor color = 0xFF3B82F6;
    double size = 24;
    AgentActionState actionState = AgentActionState::idle;
    bool followPointer = false;
};

class AgentAvatarWidget : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kSettleMs = 2400;

    explicit AgentAvatarWidget(AgentAvatarInputs inputs, QWidget* parent = nullptr,
                               std::unique_ptr<AvatarSettleTimer> settleTimer = {});
    ~AgentAvatarWidget() override;

    // What a parent's rebuild with new inputs does.
    void setInputs(AgentAvatarInputs inputs);
    const AgentAvatarInputs& inputs() const { return _inputs; }
    reactive_revev::RevevController& controller() { return *_controller; }
    // What lies beneath the mascot is about to be painted differently (see RevevAvatar).
    void backdropChanged();

  protected:
    bool event(QEvent* event) override;

  private:
    void transition(AgentActionState from, AgentActionState to);
    void startSettle();
    void onPointer();
    void listen();
    void unlisten();

    AgentAvatarInputs _inputs;
    std::unique_ptr<reactive_revev::RevevController> _controller;
    std::unique_ptr<AvatarSettleTimer> _settle;
    reactive_revev::RevevAvatar* _view = nullptr;
    std::optional<int> _pointerHandle;
};

}  // namespace tovik::rovivod_ai
