/*
 * Packs tiles of given heights into equal columns by remembering where each column ends. Each
 * position depends on the tiles before it, so a new width or column count replays the whole list
 * in order, while an added tile can simply be appended once the earlier ones are placed.
 * Visibility is a separate step that compares the placed geometry with a band around the visible
 * part, so it has to run after placement.
 */
#include "ui_kit/components/layout/tovik_masonry_grid.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tovik::ui {

// At least one column keeps the width division and the search for the shortest column valid.
// _columns is declared before _bottoms, so the clamped count is ready when _bottoms is sized.
MasonryLayout::MasonryLayout(int columns, double mainSpacing, double crossSpacing)
    : _columns(std::max(1, columns)), _main(mainSpacing), _cross(crossSpacing), _bottoms(size_t(_columns), 0.0) {}

void MasonryLayout::configure(int columns, double mainSpacing, double crossSpacing, double width) {
    columns = std::max(1, columns);
    if (columns == _columns && mainSpacing == _main && crossSpacing == _cross && width == _width) return;
    _columns = columns;
    _main = mainSpacing;
    _cross = crossSpacing;
    _width = width;
    clear();
}

void MasonryLayout::clear() {
    _bottoms.assign(size_t(_columns), 0.0);
    _rects.clear();
}

double MasonryLayout::columnWidth() const {
    // Gaps lie between columns, not outside them: width 300 with two columns and a gap of 14 gives
    // (300 - 14) / 2 = 143.
    return std::max(0.0, (_width - _cross * (_columns - 1)) / _columns);
}

QRectF MasonryLayout::append(double height) {
    // The shortest column, the leftmost of equals.
    const auto shortest = std::min_element(_bottoms.begin(), _bottoms.end());
    const int column = int(shortest - _bottoms.begin());
    const double w = columnWidth();
    // With bottoms 100 and 60, column width 143 and both spacings 14, a tile of height 50 lands at
    // x 157, y 60, and its column's bottom becomes 124.
    const QRectF r(column * (w + _cross), *shortest, w, std::max(0.0, height));
    *shortest += r.height() + _main;
    _rects.push_back(r);
    return r;
}

double MasonryLayout::contentHeight() const {
    if (_rects.empty()) return 0;
    // Each used column's bottom includes the spacing for a next tile, which is taken off here.
    return std::max(0.0, *std::max_element(_bottoms.begin(), _bottoms.end()) - _main);
}

TovikMasonryGrid::TovikMasonryGrid(int columns, double spacing, QWidget* parent)
    : QWidget(parent), _layout(columns, spacing, spacing), _spacing(spacing) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void TovikMasonryGrid::addTile(QWidget* tile, int height) {
    tile->setParent(this);
    _tiles.append({tile, height});
    // Append just this tile if all earlier ones are placed; otherwise it waits for relayout, which
    // places them in order.
    if (width() > 0 && _layout.count() == _tiles.size() - 1) {
        place(int(_tiles.size()) - 1);
        tile->setVisible(tile->geometry().intersects(shownBand()));
    } else {
        tile->show();
    }
    updateGeometry();
}

void TovikMasonryGrid::clearTiles() {
    for (const Tile& t : std::as_const(_tiles)) delete t.widget;
    _tiles.clear();
    _layout.clear();
    updateGeometry();
}

void TovikMasonryGrid::setColumnCount(int columns) {
    if (columns == _layout.columns()) return;
    _layout.configure(columns, _spacing, _spacing, width());
    relayout();
    updateGeometry();
}

void TovikMasonryGrid::place(int index) {
    const QRectF r = _layout.append(_tiles[index].height);
    _tiles[index].widget->setGeometry(QRect(qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height())));
}

void TovikMasonryGrid::relayout() {
    _layout.configure(_layout.columns(), _spacing, _spacing, width());
    // configure keeps the placed tiles when nothing changed, so they are cleared here; otherwise
    // the loop would append every tile a second time.
    _layout.clear();
    for (int i = 0; i < _tiles.size(); ++i) place(i);
}

int TovikMasonryGrid::heightForWidth(int w) const {
    // The live layout already answers for the current width. Other widths are tried on a separate
    // layout, so a size query moves no widget.
    if (w == width() && _layout.count() == _tiles.size()) return qCeil(_layout.contentHeight());
    MasonryLayout probe(_layout.columns(), _spacing, _spacing);
    probe.configure(_layout.columns(), _spacing, _spacing, w);
    for (const Tile& t : _tiles) probe.append(t.height);
    return qCeil(probe.contentHeight());
}

QSize TovikMasonryGrid::sizeHint() const {
    const int w = width() > 0 ? width() : 600;
    return QSize(w, heightForWidth(w));
}

QRect TovikMasonryGrid::shownBand() const {
    // The part of the grid inside every ancestor's rectangle, widened by the margin.
    QRect band = rect();
    QPoint offset;
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        // `offset` is the grid's position in the ancestor, so the shift by its negative brings the
        // ancestor's rectangle into grid coordinates. A tall grid at y -500 in a viewport 800 high
        // is visible from 500 to 1300, and the margin of 1200 makes that -700 to 2500.
        offset += w->pos();
        band &= w->parentWidget()->rect().translated(-offset);
    }
    // While hidden, the clipping is dropped and the whole grid counts; showEvent computes the band
    // again.
    if (!isVisible()) band = QRect(0, 0, width(), height());
    return band.adjusted(0, -kShownMargin, 0, kShownMargin);
}

void TovikMasonryGrid::updateShownTiles() {
    const QRect band = shownBand();
    for (const Tile& t : std::as_const(_tiles)) t.widget->setVisible(t.widget->geometry().intersects(band));
}

void TovikMasonryGrid::resizeEvent(QResizeEvent*) {
    relayout();
    updateShownTiles();
}

// A scroll area scrolls its content widget by moving it, so this follows the scrolling when the
// grid is that widget.
void TovikMasonryGrid::moveEvent(QMoveEvent*) {
    updateShownTiles();
}

void TovikMasonryGrid::showEvent(QShowEvent*) {
    updateShownTiles();
}

}  // namespace tovik::ui
