// An agent's avatar centred in a rounded square tinted with the agent's colour, as the replies
// and the roster rows show it.
#pragma once

#include "rovivod_ai/src/widgets/common/agent_avatar_widget.h"

#include <QWidget>

namespace tovik::rovivod_ai {

class AgentAvatarTile : public QWidget {
    Q_OBJECT
  public:
    AgentAvatarTile(AgentAvatarInputs inputs, int edge, double radius, QWidget* parent = nullptr,
                    std::unique_ptr<AvatarSettleTimer> settleTimer = {});

    // Forwards to the avatar, which animates what changed (a burst when thinking ends).
    void setInputs(const AgentAvatarInputs& inputs);
    AgentAvatarWidget* avatar() const { return _avatar; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AgentAvatarWidget* _avatar;
    double _radius;
};

}  // namespace tovik::rovivod_ai
