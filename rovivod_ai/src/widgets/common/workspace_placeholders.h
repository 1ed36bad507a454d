// Two presentation pieces of the agent workspace: the shimmering sketch of the whole workspace
// shown while the conversation engine loads, and the framed card that holds one pane.
#pragma once

#include "ui_kit/src/widgets/box_decoration.h"

#include <QWidget>

#include <functional>

namespace tovik::rovivod_ai {

// The workspace sketched in shimmering blocks: roster, chat header, a few messages and the
// composer side by side from 600 wide; below that the compact roster with a back button.
class RovivodWorkspaceShimmer : public QWidget {
    Q_OBJECT
  public:
    explicit RovivodWorkspaceShimmer(std::function<void()> onBack, QWidget* parent = nullptr);
    bool isCompact() const { return _compact; }
    QWidget* arrangement() const { return _arrangement; }
    // Widths of the two bars of agent-tile placeholder i.
    static std::pair<int, int> tileBarWidths(int i);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void arrange(bool compact);
    std::function<void()> _onBack;
    QWidget* _arrangement = nullptr;
    bool _compact = false;
    bool _arranged = false;
};

// The frame of one workspace pane: surface, corner radius 16, a 1 px outline and a soft shadow;
// the child is clipped to radius 15. The spacing around it belongs to the caller.
class WorkspacePaneCard : public QWidget {
    Q_OBJECT
  public:
    explicit WorkspacePaneCard(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    // The shadow is painted inside the card's own rect: the frame drawn sits this far in from it.
    static QMargins shadowReach();

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* _child;
    ui::DecorationPainter _painter;
};

}  // namespace tovik::rovivod_ai
