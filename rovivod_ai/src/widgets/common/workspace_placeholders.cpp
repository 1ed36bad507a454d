/*
 * Builds the loading sketch and the pane frame out of plain widgets and layouts. The sketch holds
 * one arrangement at a time: a resize picks compact or expanded, and crossing the limit replaces
 * the whole widget tree, which is put together from shared helpers for blocks, bars and the
 * roster. The pane card paints its frame and shadow itself; its layout margins keep the child
 * inside the outline, and an event filter on the child renews the rounded clip when the child's
 * size changes.
 */
#include "rovivod_ai/src/widgets/common/workspace_placeholders.h"

#include "ui_kit/src/widgets/box_layouts.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace {

// A marker, not a width: block() tests for it before fixing anything.
constexpr int kFull = -1;

// One shimmering block; a width of kFull takes the width it is given.
QWidget* block(int width, int height, double radius, QWidget* parent) {
    // The size comes from the constraints below, not from these zeros: the height is fixed in both
    // cases, the width unless it is kFull.
    auto* b = new shimmer::AppShimmer({.width = 0, .height = 0, .radius = radius}, parent);
    b->setFixedHeight(height);
    if (width == kFull)
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        b->setFixedWidth(width);
    return b;
}

// A round block with two stacked bars beside it; a radius of half the side makes the circle, 21
// for a side of 42. The first bar takes its height from firstHeight, the second from its own pair.
// The closing stretch takes the spare width, so the bars stay next to the circle.
QWidget* barsBeside(int circle, int gap, std::pair<int, int> first, int firstHeight, int between,
                    std::pair<int, int> second, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(gap);
    h->addWidget(block(circle, circle, circle / 2.0, row));
    auto* bars = new QVBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(between);
    bars->addWidget(block(first.first, firstHeight, 4, row));
    bars->addWidget(block(second.first, second.second, 4, row));
    h->addLayout(bars);
    h->addStretch(1);
    return row;
}

QWidget* tilePlaceholder(int i, QWidget* parent) {
    const auto [first, second] = RovivodWorkspaceShimmer::tileBarWidths(i);
    return barsBeside(42, 12, {first, 13}, 13, 6, {second, 11}, parent);
}

QWidget* userPlaceholder(QWidget* parent) {
    return barsBeside(36, 10, {90, 12}, 12, 5, {130, 10}, parent);
}

// Tiles that fill the height without scrolling: those that do not fit are simply cut off.
QWidget* tileColumn(int count, int gap, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(gap);
    for (int i = 0; i < count; ++i) v->addWidget(tilePlaceholder(i, column));
    v->addStretch(1);
    // Ignored keeps the tiles' summed height from becoming a minimum, which would push the user
    // row down in a short window.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    return column;
}

QWidget* rule(bool vertical, QColor color, QWidget* parent) {
    auto* line = new QWidget(parent);
    // Filling has to be on for the palette's Window colour to show; without it the line would not
    // be seen.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, color);
    line->setPalette(p);
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

// The roster's sketch below its top row: the search field, the tiles and the user row.
struct RosterSketch {
    int gap;           // between the top row, the search field and the tiles
    int searchHeight;  // the search field's height
    double searchRadius;
    int tiles;
    int tileGap;
};

void addRosterSketch(QVBoxLayout* column, QHBoxLayout* top, const RosterSketch& r, QWidget* parent) {
    column->addLayout(top);
    column->addSpacing(r.gap);
    column->addWidget(block(kFull, r.searchHeight, r.searchRadius, parent));
    column->addSpacing(r.gap);
    // The one stretched item: it takes the height left over and so holds the user row at the
    // bottom.
    column->addWidget(tileColumn(r.tiles, r.tileGap, parent), 1);
    column->addSpacing(8);
    column->addWidget(userPlaceholder(parent));
}

// A roster fixed at 300 wide and a chat that takes the rest, with a 1 px rule between them. The
// rules get their colour once, from the scheme passed in when the tree is built.
QWidget* expanded(QWidget* parent, const core::ColorScheme& scheme) {
    auto* page = new QWidget(parent);
    auto* row = ui::hbox(page, 0, QMargins());

    auto* roster = new QWidget(page);
    roster->setFixedWidth(300);
    auto* r = ui::vbox(roster, 0, QMargins(16, 40, 16, 12));
    auto* top = new QHBoxLayout;
    top->addWidget(block(100, 20, 4, roster));
    top->addStretch(1);
    top->addWidget(block(32, 32, 16, roster));
    addRosterSketch(r, top, {.gap = 14, .searchHeight = 38, .searchRadius = 8, .tiles = 6, .tileGap = 12},
                    roster);
    row->addWidget(roster);
    row->addWidget(rule(true, scheme.outlineVariant, page));

    auto* chat = new QWidget(page);
    auto* c = ui::vbox(chat, 0, QMargins());
    auto* header = new QWidget(chat);
    // With the 1 px rule added under it the header takes 60.
    header->setFixedHeight(59);
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(20, 0, 20, 0);
    h->addWidget(barsBeside(38, 12, {130, 14}, 14, 6, {70, 10}, header), 1);
    h->addWidget(block(32, 32, 8, header));
    h->addSpacing(8);
    h->addWidget(block(32, 32, 8, header));
    c->addWidget(header);
    c->addWidget(rule(false, scheme.outlineVariant, chat));

    auto* messages = new QWidget(chat);
    auto* m = ui::vbox(messages, 18, QMargins(20, 20, 20, 20));
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    // Aligned to the top, or the layout would centre the 32 px circle against the 52 px bubble.
    first->addWidget(block(32, 32, 16, messages), 0, Qt::AlignTop);
    first->addWidget(block(280, 52, 12, messages));
    first->addStretch(1);
    m->addLayout(first);
    auto* mine = new QHBoxLayout;
    mine->addStretch(1);
    mine->addWidget(block(240, 44, 12, messages));
    m->addLayout(mine);
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(block(32, 32, 16, messages), 0, Qt::AlignTop);
    auto* pair = new QVBoxLayout;
    pair->setSpacing(8);
    pair->addWidget(block(310, 38, 12, messages));
    pair->addWidget(block(340, 86, 12, messages));
    second->addLayout(pair);
    second->addStretch(1);
    m->addLayout(second);
    // Spare height gathers under the messages, so they keep their sizes and start at the top.
    m->addStretch(1);
    c->addWidget(messages, 1);

    c->addWidget(rule(false, scheme.outlineVariant, chat));
    auto* composer = new QWidget(chat);
    auto* k = new QVBoxLayout(composer);
    k->setContentsMargins(16, 12, 16, 12);
    k->addWidget(block(kFull, 50, 12, composer));
    c->addWidget(composer);
    row->addWidget(chat, 1);
    return page;
}

QWidget* compact(QWidget* parent, const std::function<void()>& onBack) {
    auto* page = new QWidget(parent);
    auto* v = ui::vbox(page, 0, QMargins(16, 12, 16, 12));
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* back = new ui::TovikBackButton(onBack, std::nullopt, page);
    back->setObjectName(u"workspaceShimmerBack"_s);
    top->addWidget(back);
    top->addWidget(block(110, 20, 4, page));
    top->addStretch(1);
    top->addWidget(block(34, 34, 17, page));
    // The seventh tile has the same bar widths as the first, as the pattern repeats after six.
    addRosterSketch(v, top, {.gap = 16, .searchHeight = 40, .searchRadius = 10, .tiles = 7, .tileGap = 14},
                    page);
    return page;
}

}  // namespace

// The remainders cycle at different lengths, so a pair of widths comes back only after six tiles:
// 0 gives 110 and 170, 1 gives 130 and 200, 5 gives 150 and 200.
std::pair<int, int> RovivodWorkspaceShimmer::tileBarWidths(int i) {
    return {110 + 20 * (i % 3), 170 + 30 * (i % 2)};
}

RovivodWorkspaceShimmer::RovivodWorkspaceShimmer(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), _onBack(std::move(onBack)) {
    setObjectName(u"workspaceShimmer"_s);
    // A QWidget subclass needs this attribute to paint a style sheet's background; the id selector
    // below keeps the rule off the children.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        u"#workspaceShimmer { background: %1; }"_s.arg(core::ThemeScope::of(this).scheme.surface.name()));
    // The layout starts empty: the arrangement is made at the first resize event, which brings the
    // width to choose by.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
}

void RovivodWorkspaceShimmer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Compact below 600 of the width given; there is no medium arrangement.
    const bool c = e->size().width() < 600;
    // _arranged lets the first event through even if c equals the initial _compact. Later ones
    // rebuild only across the limit: 599 to 600 does, 700 to 900 does not.
    if (!_arranged || c != _compact) arrange(c);
}

void RovivodWorkspaceShimmer::arrange(bool c) {
    _arranged = true;
    _compact = c;
    if (_arrangement) {
        layout()->removeWidget(_arrangement);
        // Deletion waits for the event loop, so the old tree, back button included, outlives the
        // call now running.
        _arrangement->deleteLater();
    }
    _arrangement = c ? compact(this, _onBack) : expanded(this, core::ThemeScope::of(this).scheme);
    layout()->addWidget(_arrangement);
    // A child added to a parent already on screen starts hidden.
    _arrangement->show();
}

namespace {
// The shadow (blur 16, 4 down) is drawn inside the card's own rect, in these margins.
constexpr QMargins kShadowReach(8, 4, 8, 12);
}  // namespace

// The reach is 8 px each way, half the blur, moved down by the offset of 4: 8 at the sides, 8 - 4
// above, 8 + 4 below.
QMargins WorkspacePaneCard::shadowReach() {
    return kShadowReach;
}

WorkspacePaneCard::WorkspacePaneCard(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
    auto* l = new QVBoxLayout(this);
    // The extra 1 px keeps the child off the outline: 9 at the sides, 5 on top, 13 at the bottom.
    l->setContentsMargins(kShadowReach + QMargins(1, 1, 1, 1));
    // A null child is allowed and leaves an empty frame.
    if (_child) {
        _child->setParent(this);
        // Installed before the child joins the layout, so the first resize the layout causes
        // already sets the mask.
        _child->installEventFilter(this);
        l->addWidget(_child);
    }
}

void WorkspacePaneCard::paintEvent(QPaintEvent*) {
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ui::BoxDecoration d;
    d.color = scheme.surface;
    d.radii = ui::CornerRadii::all(16);
    d.borderColor = scheme.outlineVariant.isValid() ? scheme.outlineVariant : scheme.onBackground;
    d.borderWidth = 1;
    QColor shadow = scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black);
    shadow.setAlphaF(0.06f);
    d.shadows = {ui::BoxShadow{shadow, 16, 0, QPointF(0, 4)}};
    // A widget cannot paint outside its own rect, so the frame is drawn smaller and the shadow
    // falls in the margin left around it.
    _painter.paint(p, QRectF(rect().marginsRemoved(kShadowReach)), d);
}

bool WorkspacePaneCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _child && event->type() == QEvent::Resize) {
        // The pane inside is clipped to the inner radius.
        const QRectF inner(QPointF(0, 0), QSizeF(_child->size()));
        // 15 is the frame's radius of 16 less the 1 px outline. A mask does not scale with its
        // widget: kept from a smaller size, it would cut off the part that has grown.
        _child->setMask(
            QRegion(ui::roundedPath(inner, ui::CornerRadii::all(15)).toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tovik::rovivod_ai
