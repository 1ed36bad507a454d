// The placeholder conversation shown while an agent's messages load: five shimmering bubbles,
// alternately the agent's and the user's, with the widths, corners and colours of real ones.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_avatar.h"

#include <QWidget>

namespace tovik::rovivod_ai::chat {

class ChatBoxShimmer : public QWidget {
    Q_OBJECT
  public:
    ChatBoxShimmer(ArgbColor agentColor, AgentAvatarShape shape, QWidget* parent = nullptr);
    // The line widths of the five bubbles, top to bottom, and whether each is the agent's.
    struct BubbleSpec {
        bool agent;
        QList<int> lines;
    };
    static const QList<BubbleSpec>& bubbles();
    double avatarRadius() const { return _avatarRadius; }
    QList<QWidget*> bubbleFrames() const { return _frames; }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    double _avatarRadius;
    QList<QWidget*> _frames;
};

}  // namespace tovik::rovivod_ai::chat
