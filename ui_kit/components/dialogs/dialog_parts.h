#pragma once
// What the dialogs of this folder share: the text styles in effect, a painted box, a fixed gap
// and the see-through scroller their columns sit in.
#include "ui_kit/src/theme/typography/app_text_styles.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QWidget>
#include <functional>

class QScrollArea;

namespace tovik::ui::dialog_parts {

const AppTextStyles& stylesFor(const QWidget* w);
AppTextStyle styled(const QWidget* ctx, const AppTextStyle& base, AsPublicSans change);

// A plain painted box: fill, corners and an optional border (tiles, link box, divider).
class Box : public QWidget {
  public:
    Box(std::function<BoxDecoration()> decoration, QWidget* parent = nullptr)
        : QWidget(parent), _decoration(std::move(decoration)) {}

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::function<BoxDecoration()> _decoration;
    DecorationPainter _painter;
};

QWidget* fixedSpace(int h);
QScrollArea* makeScroll(QWidget* column, QWidget* parent);

}  // namespace tovik::ui::dialog_parts
