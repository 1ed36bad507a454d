// One row of the agent roster: the agent's avatar in its tinted square with a needs-input or
// completed badge, the name with the time, and the last message's snippet below. One tap target.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_item.h"

#include <QAbstractButton>

namespace tovik::rovivod_ai {

class AgentAvatarTile;

struct AgentTileInputs {
    AgentItem agent;
    bool selected = false;
    bool thinking = false;
    bool needsInput = false;
    bool completed = false;
    // Shown when the agent is not thinking.
    AgentActionState avatarState = AgentActionState::staticAvatar;
    bool operator==(const AgentTileInputs&) const = default;
};

class AgentTile : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Badge { none, needsInput, completed };

    explicit AgentTile(AgentTileInputs inputs, QWidget* parent = nullptr);

    // What a rebuild with new values does; the avatar animates what changed.
    void setInputs(const AgentTileInputs& inputs);
    const AgentTileInputs& inputs() const { return _inputs; }
    AgentAvatarTile* avatarTile() const { return _avatar; }
    Badge badge() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AgentTileInputs _inputs;
    AgentAvatarTile* _avatar;
};

}  // namespace tovik::rovivod_ai
