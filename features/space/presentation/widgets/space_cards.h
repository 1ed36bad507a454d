#pragma once
// The cards of the spaces list: a row card per space in the narrow layout, a tile per space in the
// two-column grid of the wide one, the "create" card above the narrow list and the hero card with
// its quick-launch templates above the wide grid. They hold nothing beyond a hover look and call
// back for every action.
#include "features/space/domain/space_entities.h"

#include <QFrame>

#include <functional>

namespace tovik::space {

struct SpaceCardActions {
    std::function<void()> open, edit, share, remove;
};

// A starting point for a new space: what the create dialog is filled with.
struct SpaceLaunchTemplate {
    QString title;
    char32_t icon = 0;
    QString description, instructions;
};
const QList<SpaceLaunchTemplate>& spaceLaunchTemplates();

// Narrow list: logo, title above "Updated " and the age, the menu, and the visibility pill below;
// it sinks to 0.97 while pressed and opens the space on a tap.
QWidget* makeSpaceCard(const SpaceEntity& space, const QDateTime& now, SpaceCardActions actions,
                       QWidget* parent = nullptr);

// Wide grid: logo, pill and menu; title; description (when there is one); the status dot with the
// age and "Open Space". Hovering lifts it over 160 ms.
QWidget* makeSpaceGridCard(const SpaceEntity& space, const QDateTime& now, SpaceCardActions actions,
                           QWidget* parent = nullptr);

// `count` items made by `item`, `columns` to a row of equal cells `gap` apart; a short last row
// keeps its cells' width.
QWidget* makeSpaceCardGrid(int count, const std::function<QWidget*(int)>& item, int columns, int gap,
                           QWidget* parent = nullptr);

QWidget* makeCreateSpaceCard(std::function<void()> onTap, QWidget* parent = nullptr);

// Creation beside the templates column from an inner width of 760 px, above it when narrower.
class SpaceHeroCard : public QFrame {
    Q_OBJECT
  public:
    SpaceHeroCard(std::function<void()> onCreate, std::function<void(const SpaceLaunchTemplate&)> onTemplate,
                  QWidget* parent = nullptr);
    bool isSideBySide() const { return _sideBySide; }
    static constexpr int kSideBySideWidth = 760;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void arrange(int innerWidth);
    class QBoxLayout* _row = nullptr;
    QWidget* _divider = nullptr;
    bool _sideBySide = true;
};

}  // namespace tovik::space
