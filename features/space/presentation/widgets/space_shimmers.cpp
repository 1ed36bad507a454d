/*
 * Small helpers build grey bones, rows and stacks of them, and the framed cards; the constructors
 * assemble these into one content widget and hand it to the area through setContent. On a resize
 * the area gives the content its full width and at least the height it needs, and clips the rest.
 * The list and the detail leave placement to layouts, while the grid computes its tiles' geometry
 * itself. The narrow detail also keeps a prompt bar outside the content, so that it stays at the
 * bottom edge.
 */
#include "features/space/presentation/widgets/space_shimmers.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "features/space/presentation/widgets/space_widgets.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::space {
namespace {

// A bone of `w` x `h`; a width of 0 takes the whole width.
QWidget* bone(double w, double h, double radius) {
    if (w <= 0) return shimmer::shimmerBox(0, h, radius);
    return new shimmer::AppShimmer(shimmer::AppShimmer::Options{w, h, radius});
}
QWidget* circle(double d) {
    return bone(d, d, d / 2);
}

QFrame* frame(const QWidget* context, QMargins margins = QMargins(16, 14, 16, 14)) {
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("space-shimmer-frame"));
    f->setStyleSheet(spaceCardStyle(context, QStringLiteral("space-shimmer-frame")));
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(margins);
    col->setSpacing(10);
    return f;
}
// The cast holds only for widgets made by frame(), which gives them a vertical layout.
QVBoxLayout* column(QWidget* w) {
    return static_cast<QVBoxLayout*>(w->layout());
}
// A row of bones from the start, `gap` apart; a null entry is the flexible gap.
QHBoxLayout* row(std::initializer_list<QWidget*> bones, int gap = 8) {
    auto* r = ui::hbox(nullptr, gap);
    bool flexible = false;
    for (QWidget* b : bones) {
        if (b)
            r->addWidget(b, 0, Qt::AlignVCenter);
        else
            r->addStretch(1), flexible = true;
    }
    // Without a null entry the spare width goes after the last bone, keeping the row at the start.
    // With one, as in circle, null, circle, it goes between them and pushes the two to opposite
    // ends.
    if (!flexible) r->addStretch(1);
    return r;
}
QVBoxLayout* stack(std::initializer_list<QWidget*> bones, int gap = 8) {
    auto* c = ui::vbox(nullptr, gap);
    for (QWidget* b : bones) {
        // A bone that expands gets no alignment, because a layout holds an aligned widget to its
        // size hint instead of stretching it over the column.
        const bool full = b->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding;
        c->addWidget(b, 0, full ? Qt::Alignment() : Qt::AlignLeft);
    }
    return c;
}

QWidget* promptBar(const QWidget* context, bool wide) {
    QFrame* f = frame(context, QMargins(14, 10, 10, 10));
    // The card style is made for an object name, so renaming the frame calls for setting the style
    // again with the new name.
    f->setObjectName(QStringLiteral("space-shimmer-prompt"));
    f->setStyleSheet(spaceCardStyle(context, QStringLiteral("space-shimmer-prompt")));
    column(f)->addLayout(
        row({circle(wide ? 28 : 24), bone(wide ? 260 : 160, 14, 4), nullptr, circle(wide ? 36 : 32)}, 12));
    return f;
}

QWidget* threadCard(const QWidget* context, bool wide) {
    QFrame* f = frame(context);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(circle(38), 0, Qt::AlignTop);
    auto* lines = stack({bone(wide ? 320 : 210, 15, 4)});
    lines->addLayout(row({bone(12, 12, 6), bone(64, 11, 3), bone(50, 14, 4)}));
    top->addLayout(lines, 1);
    top->addWidget(circle(18), 0, Qt::AlignTop);
    column(f)->addLayout(top);
    column(f)->addWidget(bone(0, 12, 3));
    column(f)->addWidget(bone(wide ? 480 : 240, 12, 3), 0, Qt::AlignLeft);
    return f;
}

QWidget* listRow(const QWidget* context) {
    QFrame* f = frame(context);
    auto* r = new QHBoxLayout;
    r->setSpacing(12);
    r->addWidget(circle(42));
    auto* lines = stack({bone(150, 16, 4)});
    lines->addLayout(row({bone(60, 12, 3), bone(50, 12, 3)}, 16));
    // The stretch gives the text lines the spare width and so pushes the last circle to the right
    // edge.
    r->addLayout(lines, 1);
    r->addWidget(circle(20));
    column(f)->addLayout(r);
    return f;
}

QWidget* gridTile(const QWidget* context) {
    QFrame* f = frame(context, QMargins(16, 16, 16, 16));
    QVBoxLayout* c = column(f);
    c->addLayout(row({circle(42), nullptr, circle(16)}));
    // The grid sets the tile's height, so equal stretches above and below the text share what is
    // left and keep the top and bottom rows at the edges.
    c->addStretch(1);
    c->addLayout(stack({bone(160, 16, 4), bone(220, 12, 3)}));
    c->addStretch(1);
    c->addLayout(row({bone(70, 12, 3), nullptr, bone(60, 16, 10)}));
    return f;
}

}  // namespace

SpaceShimmerArea::SpaceShimmerArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The ignored vertical policy lets a page's layout give the area whatever height is left,
    // without regard to how tall the bones are.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
}

// Takes over the widget as a child. Subclasses call it once, after filling the content; a second
// call would leave the earlier content in place as a child.
void SpaceShimmerArea::setContent(QWidget* content) {
    _content = content;
    _content->setParent(this);
    _content->setObjectName(QStringLiteral("space-shimmer-bones"));
}

// Uses the height for this width when the layout depends on it, otherwise the plain size hint.
// Content without a layout counts as 0, which is why the grid overrides this.
int SpaceShimmerArea::contentHeight(int width) const {
    if (!_content || !_content->layout()) return 0;
    QLayout* l = _content->layout();
    return l->hasHeightForWidth() ? l->totalHeightForWidth(width) : l->totalSizeHint().height();
}

QSize SpaceShimmerArea::sizeHint() const {
    return {width() > 0 ? width() : 400, contentHeight(width() > 0 ? width() : 400)};
}

void SpaceShimmerArea::resizeEvent(QResizeEvent*) {
    // With bones 480 high, an area of 300 keeps them at 480 and hides the lower 180, so they are
    // not squeezed; an area of 600 gives them all 600, and a trailing stretch takes the surplus.
    if (_content) _content->setGeometry(0, 0, width(), std::max(height(), contentHeight(width())));
}

SpaceListShimmer::SpaceListShimmer(int rows, QWidget* parent) : SpaceShimmerArea(parent) {
    setObjectName(QStringLiteral("space-shimmer"));
    auto* bones = new QWidget;
    auto* col = ui::vbox(bones, 12);
    // Colours are looked up from the parent when there is one, since this widget is still under
    // construction.
    for (int i = 0; i < rows; ++i) col->addWidget(listRow(parent ? parent : this));
    col->addStretch(1);
    setContent(bones);
}

SpaceGridShimmer::SpaceGridShimmer(int tiles, int columns, QWidget* parent)
    : SpaceShimmerArea(parent), _columns(std::max(1, columns)) {
    // The column count is a divisor in the geometry below, hence the lower bound of 1. The size
    // policy set next replaces the area's ignored height, so that a layout asks heightForWidth and
    // gives the grid all its rows.
    setObjectName(QStringLiteral("space-grid-shimmer"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* bones = new QWidget;
    for (int i = 0; i < tiles; ++i) {
        QWidget* t = gridTile(parent ? parent : this);
        t->setParent(bones);
        _tiles.append(t);
    }
    setContent(bones);
}

// The row count is rounded up: 5 tiles in 2 columns make 3 rows. For 4 tiles in 2 columns at width
// 816, a tile is (816 - 16) / 2 = 400 wide and 222 high, and two rows with one gap come to 460.
int SpaceGridShimmer::contentHeight(int width) const {
    const int rows = (int(_tiles.size()) + _columns - 1) / _columns;
    const double tileW = double(width - kGap * (_columns - 1)) / _columns;
    const int tileH = int(tileW / kTileAspect);
    return rows > 0 ? rows * tileH + (rows - 1) * kGap : 0;
}

void SpaceGridShimmer::resizeEvent(QResizeEvent* e) {
    SpaceShimmerArea::resizeEvent(e);
    // Must stay the same arithmetic as in contentHeight, or the last row would not end at the
    // reported height. At width 816 tile 3 is in row 1, column 1, at x 416 and y 238, and ends at
    // 460.
    const double tileW = double(width() - kGap * (_columns - 1)) / _columns;
    const int tileH = int(tileW / kTileAspect);
    for (int i = 0; i < _tiles.size(); ++i) {
        const int r = i / _columns, c = i % _columns;
        _tiles[i]->setGeometry(int(c * (tileW + kGap)), r * (tileH + kGap), int(tileW), tileH);
    }
}

SpaceDetailShimmer::SpaceDetailShimmer(bool wide, int threadCards, QWidget* parent)
    : SpaceShimmerArea(parent), _wide(wide) {
    setObjectName(QStringLiteral("space-detail-shimmer"));
    const QWidget* ctx = parent ? parent : this;
    auto* bones = new QWidget;
    auto* col = ui::vbox(bones, 16);
    if (wide) {
        col->addLayout(row({bone(16, 16, 4), bone(52, 14, 4), bone(8, 14, 4), bone(140, 14, 4)}));
        auto* header = new QHBoxLayout;
        header->setSpacing(16);
        header->addWidget(circle(60));
        auto* lines = stack({bone(280, 24, 6)}, 10);
        lines->addLayout(row({bone(86, 22, 6), bone(68, 13, 4), bone(95, 13, 4)}, 10));
        header->addLayout(lines, 1);
        for (int w : {76, 68, 80}) header->addWidget(bone(w, 34, 8));
        col->addLayout(header);
        col->addLayout(stack({bone(680, 13, 4), bone(440, 13, 4)}));
        col->addWidget(promptBar(ctx, true));
        col->addLayout(row({bone(120, 36, 18), bone(135, 36, 18)}));
        for (int i = 0; i < threadCards; ++i) col->addWidget(threadCard(ctx, true));
        col->addSpacing(48);
    } else {
        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        header->addWidget(circle(48));
        auto* lines = stack({bone(170, 18, 5)});
        lines->addLayout(row({bone(76, 18, 6), bone(54, 12, 4)}));
        header->addLayout(lines, 1);
        col->addLayout(header);
        col->addLayout(stack({bone(0, 12, 4), bone(220, 12, 4)}));
        col->addLayout(row({bone(105, 32, 16), bone(78, 32, 16)}));
        for (int i = 0; i < threadCards; ++i) col->addWidget(threadCard(ctx, false));
        // Room under the cards for the prompt bar pinned below.
        col->addSpacing(72);
        _promptBar = promptBar(ctx, false);
        // The bar is a child of the area and not of the bones, so bones taller than the area
        // cannot push it out of sight.
        _promptBar->setParent(this);
    }
    col->addStretch(1);
    setContent(bones);
    // The bones became a child after the bar and so lie above it; raising the bar puts it back in
    // front.
    if (_promptBar) _promptBar->raise();
}

void SpaceDetailShimmer::resizeEvent(QResizeEvent* e) {
    SpaceShimmerArea::resizeEvent(e);
    // The wide form has its prompt bar among the bones, so there is nothing to pin. In the narrow
    // form a bar 60 high in an area of 500 is placed at y 440.
    if (!_promptBar) return;
    const int h = _promptBar->sizeHint().height();
    _promptBar->setGeometry(0, height() - h, width(), h);
}

}  // namespace tovik::space
