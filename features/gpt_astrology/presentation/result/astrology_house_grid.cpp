/*
 * Shows the houses as small tiles in a grid whose column count follows the widget's width. The
 * first show lays the tiles out, and a later resize rebuilds them when it crosses the width limit.
 * lay() is the one place that creates and deletes tiles, and it records the column count that the
 * two event handlers compare with.
 */
#include "features/gpt_astrology/presentation/result/astrology_house_grid.h"

#include "features/gpt_astrology/presentation/widgets/astrology_parts.h"
#include "platform/paint/color_alpha.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/round_panel.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QGridLayout>
#include <QTimer>

namespace tovik::gpt_astrology {

using ui::RoundPanel;

AstrologyHouseGrid::AstrologyHouseGrid(QList<HouseEntity> houses, QWidget* ctx)
    : _houses(std::move(houses)), _ctx(ctx) {
    setObjectName(QStringLiteral("astro-houses"));
    _grid = new QGridLayout(this);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(8);
}

void AstrologyHouseGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int c = width() > 500 ? 3 : 2;
    // Waits for the event loop, so tiles are not deleted and rebuilt inside the resize itself.
    // With `this` as context, the call is dropped if the grid is destroyed first.
    if (c != _columns) QTimer::singleShot(0, this, [this, c] { lay(c); });
}

void AstrologyHouseGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Zero columns means nothing has been laid out yet; doing it here at once puts the tiles in
    // place for the first paint.
    if (!_columns) lay(width() > 500 ? 3 : 2);
}

void AstrologyHouseGrid::lay(int columns) {
    _columns = columns;
    // takeAt() gives up the layout item but does not delete its widget, so both need deleting.
    while (auto* item = _grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& cs = ui::schemeOf(_ctx);
    static const QColor colours[4] = {kOrange, QColor(0x10, 0xB9, 0x81), QColor(0x02, 0x84, 0xC7), kViolet};
    for (int i = 0; i < _houses.size(); ++i) {
        const HouseEntity& h = _houses[i];
        // A house without a number takes its place in the list: the third becomes House 3.
        const int n = h.number.value_or(i + 1);
        // The double remainder keeps the index within 0 to 3 for any number. House 5 gives 0, and
        // a number of 0 gives -1, then 3, where a plain remainder would index before the array.
        const QColor colour = colours[((n - 1) % 4 + 4) % 4];
        auto* tile =
            new RoundPanel(paint::withAlpha(cs.surfaceContainerLow, 0.7), paint::withAlpha(colour, 0.25), 12);
        tile->setObjectName(QStringLiteral("astro-house"));
        auto* v = ui::vbox(tile, 4, QMargins(10, 8, 10, 8));
        auto* top = new QWidget;
        auto* tr = ui::hbox(top, 6);
        auto* dot = new RoundPanel(colour, QColor(Qt::transparent), 3);
        dot->setFixedSize(6, 6);
        tr->addWidget(dot, 0, Qt::AlignVCenter);
        tr->addWidget(
            assistant_kit::assistantText(QStringLiteral("House %1").arg(n), 12, 700, cs.onSurface, 1), 1);
        tr->addWidget(assistant_kit::assistantText(h.sign.value_or(kDash), 12, 600, colour, 1));
        v->addWidget(top);
        const auto deg = [](const std::optional<double>& d) {
            return d ? QString::number(*d, 'f', 1) + QStringLiteral("°") : kDash;
        };
        v->addWidget(assistant_kit::assistantText(
            deg(h.startDegree) + QStringLiteral(" – ") + deg(h.endDegree), 11, 500, cs.onSurfaceVariant, 1));
        // Fills row by row: with three columns, tile 4 goes to row 1, column 1.
        _grid->addWidget(tile, i / columns, i % columns);
    }
}

}  // namespace tovik::gpt_astrology
