/*
 * Makes small parts for panes. None is given a parent, so the caller has to place what it gets.
 */
#include "features/assistant_kit/presentation/widgets/pane_parts.h"

#include "platform/paint/color_alpha.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QScrollArea>

namespace tovik::assistant_kit {

QScrollArea* paneScroller(QWidget* body) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The area takes ownership of the body and deletes it with itself.
    area->setWidget(body);
    return area;
}

QWidget* paneDivider(const QWidget* ctx, bool vertical) {
    auto* d = new QWidget;
    vertical ? d->setFixedWidth(1) : d->setFixedHeight(1);
    // Without this a plain QWidget leaves its ground unpainted and the Window colour set below
    // would not show.
    d->setAutoFillBackground(true);
    QPalette pal = d->palette();
    pal.setColor(QPalette::Window, paint::withAlpha(ui::schemeOf(ctx).outline, 0.25));
    d->setPalette(pal);
    return d;
}

QWidget* iconTile(char32_t glyph, int size, int glyphSize, QColor ink, QColor fill, bool round) {
    auto* tile = new ui::RoundPanel(fill, QColor(Qt::transparent), round ? size / 2.0 : size / 3.5);
    tile->setFixedSize(size, size);
    auto* v = new ui::GlyphView(glyph, glyphSize, ink, tile);
    // Whole pixels: 18 in a 36 tile starts at 9, and in a 37 tile also at 9, one pixel short of
    // centred.
    v->setGeometry((size - glyphSize) / 2, (size - glyphSize) / 2, glyphSize, glyphSize);
    return tile;
}

}  // namespace tovik::assistant_kit
