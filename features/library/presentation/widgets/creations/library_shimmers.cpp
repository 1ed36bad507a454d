/*
 * Builds shimmer boxes that hold the place of pictures and cards. The two rows are laid out in a
 * widget of fixed height and handed to clippedRow(), which cuts them at the window's edge; the
 * grid passes each box to the masonry grid together with its height. Nothing here is kept or
 * updated later, so the caller replaces the placeholders as a whole.
 */
#include "features/library/presentation/widgets/creations/library_shimmers.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/library/presentation/widgets/common/library_metrics.h"
#include "features/library/presentation/widgets/common/library_pieces.h"
#include "ui_kit/components/layout/tovik_masonry_grid.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tovik::library {

QWidget* makePlaceholderCard(int width, int height, int radius, QWidget* parent) {
    // The casts are needed because an int variable does not turn into a double implicitly inside
    // braces.
    auto* box = new shimmer::AppShimmer(
        {.width = double(width), .height = double(height), .radius = double(radius)}, parent);
    box->setObjectName(QStringLiteral("library-generating"));
    return box;
}

QWidget* makeTemplatesShimmer(bool desktop, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("library-templates-shimmer"));
    // Must hold the margin, the box, both bars and the gaps: 8 + 124 + 8 + 14 + 8 + 11 = 173 on
    // the desktop and 8 + 104 + 8 + 12 + 8 + 10 = 150 in the compact layout.
    w->setFixedHeight(desktop ? 176 : 165);
    auto* row = ui::hbox(w, desktop ? 16 : 12, QMargins(0, 8, 0, 0));
    const QSize box = desktop ? QSize(220, 124) : QSize(104, 104);
    const QSize bar1 = desktop ? QSize(120, 14) : QSize(70, 12);
    const QSize bar2 = desktop ? QSize(80, 11) : QSize(48, 10);
    // Six desktop boxes with their gaps take 6 * 220 + 5 * 16 = 1400 px, four compact ones 4 * 104
    // + 3 * 12 = 452 px.
    for (int i = 0; i < (desktop ? 6 : 4); ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(8);
        cell->addWidget(new shimmer::AppShimmer(
            {.width = double(box.width()), .height = double(box.height()), .radius = 14}, w));
        cell->addWidget(new shimmer::AppShimmer(
            {.width = double(bar1.width()), .height = double(bar1.height()), .radius = 4}, w));
        cell->addWidget(new shimmer::AppShimmer(
            {.width = double(bar2.width()), .height = double(bar2.height()), .radius = 4}, w));
        cell->addStretch();
        row->addLayout(cell);
    }
    row->addStretch();
    return clippedRow(w, parent);
}

ui::TovikMasonryGrid* makeCreationsShimmer(int columns, bool desktop, QWidget* parent) {
    auto* grid = new ui::TovikMasonryGrid(columns, desktop ? 16 : 12, parent);
    grid->setObjectName(QStringLiteral("library-creations-shimmer"));
    for (int i = 0; i < (desktop ? 12 : 6); ++i) {
        // The desktop takes its heights from desktopCardHeight(), so the first four boxes are 280,
        // 200, 250 and 220 px high; the compact grid alternates 160 and 210.
        const int h = desktop ? desktopCardHeight(i) : (i % 2 == 0 ? 160 : 210);
        // Width 0: the box takes its column's width.
        grid->addTile(new shimmer::AppShimmer({.height = double(h), .radius = 16}), h);
    }
    return grid;
}

QWidget* makeRecentShimmer(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("library-recent-shimmer"));
    w->setFixedHeight(150);
    // With its side margins the row is 64 + 6 * 190 + 5 * 14 = 1274 px wide before clipping.
    auto* row = ui::hbox(w, 14, QMargins(32, 0, 32, 0));
    for (int i = 0; i < 6; ++i)
        row->addWidget(new shimmer::AppShimmer({.width = 190, .height = 150, .radius = 14}, w));
    row->addStretch();
    return clippedRow(w, parent);
}

}  // namespace tovik::library
