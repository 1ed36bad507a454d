#include "features/razaravev/presentation/widgets/razaravev_screen_parts.h"

#include <QScrollArea>

// The library is static: its drawings register when first asked for.
static void initRAzaravevAssets() {
    Q_INIT_RESOURCE(razaravev_assets);
}

namespace tovik::razaravev {

void ensureRAzaravevAssets() {
    static const bool registered = (initRAzaravevAssets(), true);
    Q_UNUSED(registered);
}

void rzTransparent(QScrollArea* area) {
    area->setFrameShape(QFrame::NoFrame);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (area->widget()) area->widget()->setAutoFillBackground(false);
}

ui::TovikRoundIconButton* rzIconButton(ui::TovikIcon icon, double size, const QString& tooltip,
                                       QWidget* parent, int box) {
    ensureRAzaravevAssets();
    auto* button = new ui::TovikRoundIconButton(std::move(icon),
                                                {.disc = ui::TovikRoundIconButton::Disc::plain,
                                                 .box = QSize(box, box),
                                                 .iconSize = size,
                                                 .hoverInk = 0.06,
                                                 .focusRing = false,
                                                 .focusPolicy = Qt::TabFocus},
                                                {}, tooltip, parent);
    button->setAccessibleName(tooltip);
    return button;
}

}  // namespace tovik::razaravev
