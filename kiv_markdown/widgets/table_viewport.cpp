/*
 * Lays out a markdown table as a grid of child widgets and shows it in a sideways scrolling area.
 * The grid measures each column's natural and, in wrap mode, narrowest width once at construction,
 * then derives column widths from the available width and row heights from those column widths.
 * Sizing, cell placement and painting share these stored widths and heights, so they agree on
 * where the grid lines fall. In wrap mode the viewport passes its width down on resize, and its
 * own height query uses a trial layout that leaves the stored one alone. The style's optional
 * fields are dereferenced unchecked, so the grid needs a resolved style.
 */
#include "kiv_markdown/widgets/table_viewport.h"

#include "kiv_markdown/widgets/markdown_paragraph.h"
#include "kiv_markdown/widgets/sideways_block.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace tovik::markdown {

namespace {
// Floor for a column's natural width, padding included; wrapping may still go below it.
constexpr double kMinColumn = 50;
constexpr int kScrollBar = 8;

double naturalWidthOf(const QWidget* w) {
    if (auto* p = qobject_cast<const MarkdownParagraph*>(w)) return p->naturalWidth();
    return w->sizeHint().width();
}
// A widget with no minimum size hint (Qt reports a non-positive width) counts as unshrinkable and
// keeps its preferred width.
double minimumWidthOf(const QWidget* w) {
    if (auto* p = qobject_cast<const MarkdownParagraph*>(w)) return p->minimumTextWidth();
    return w->minimumSizeHint().width() > 0 ? w->minimumSizeHint().width() : w->sizeHint().width();
}
}  // namespace

// The widest cell minimum, capped at an equal share of the container: minimums 40 and 120 in a 300
// wide container with 3 columns give 100. An infinite container means no cap, and no cells give 0.
double wrapTableColumnMinWidth(const std::vector<double>& cellMinWidths, double containerWidth,
                               int columnCount) {
    const double cap = std::isfinite(containerWidth) ? containerWidth / std::max(columnCount, 1)
                                                     : std::numeric_limits<double>::infinity();
    double w = 0;
    for (double c : cellMinWidths) {
        w = std::max(w, c);
        if (w >= cap) return cap;
    }
    return w;
}

// The container outranks the 50 pixel floor: cells of 30 and 40 give 50, but only 45 in a
// container of 45.
double tableColumnMaxWidth(const std::vector<double>& cellWidths, double containerWidth) {
    double w = kMinColumn;
    for (double c : cellWidths) {
        w = std::max(w, c);
        if (w >= containerWidth) return containerWidth;
    }
    return std::min(containerWidth, w);
}

MdTableGrid::MdTableGrid(std::vector<std::vector<QWidget*>> cells, QList<MdAlign> aligns, TableStyle style,
                         QWidget* parent)
    : QWidget(parent), _cells(std::move(cells)), _aligns(std::move(aligns)), _style(std::move(style)) {
    // The grid becomes the Qt parent, and so the owner, of each cell; a null entry stands for a
    // blank cell.
    for (auto& row : _cells)
        for (QWidget* c : row)
            if (c) c->setParent(this);
    _measure();
}

void MdTableGrid::_measure() {
    std::size_t columns = 0;
    // Rows may differ in length; the longest one sets the column count.
    for (const auto& row : _cells) columns = std::max(columns, row.size());
    const Insets& pad = *_style.cellPadding;
    _maxWidths.assign(columns, kMinColumn);
    _minWidths.assign(columns, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        std::vector<double> widths, minimums;
        for (const auto& row : _cells)
            if (c < row.size() && row[c]) {
                widths.push_back(naturalWidthOf(row[c]) + pad.left + pad.right);
                // In scroll mode the minimums stay empty and the minimum widths 0, which is
                // harmless because _widthsAt returns the natural widths before reading them.
                if (*_style.overflow == TableOverflow::wrap)
                    minimums.push_back(minimumWidthOf(row[c]) + pad.left + pad.right);
            }
        _maxWidths[c] = std::ceil(tableColumnMaxWidth(widths, std::numeric_limits<double>::infinity()));
        _minWidths[c] = std::ceil(
            wrapTableColumnMinWidth(minimums, std::numeric_limits<double>::infinity(), int(columns)));
    }
    _widths = _widthsAt(_available);
    _heights = _heightsFor(_widths);
}

std::vector<double> MdTableGrid::_widthsAt(double width) const {
    // A width that isn't finite gives nothing to shrink to, so the natural widths stand.
    if (*_style.overflow != TableOverflow::wrap || !std::isfinite(width)) return _maxWidths;
    // The room for the columns between the grid lines.
    const double room = width - *_style.borderWidth * double(_maxWidths.size() + 1);
    double maxSum = 0, minSum = 0;
    for (std::size_t c = 0; c < _maxWidths.size(); ++c) {
        maxSum += _maxWidths[c];
        // A minimum above the natural width is cut to it, so that shrinking never widens a column.
        minSum += std::min(_minWidths[c], _maxWidths[c]);
    }
    if (maxSum <= room) return _maxWidths;
    // Each column gives up the same share of what it could give up; below the longest words the
    // table scrolls.
    const double t = minSum >= room || maxSum <= minSum ? 0 : (room - minSum) / (maxSum - minSum);
    std::vector<double> out(_maxWidths.size());
    for (std::size_t c = 0; c < out.size(); ++c) {
        const double lo = std::min(_minWidths[c], _maxWidths[c]);
        // Rounding down keeps the sum of the columns within the room.
        out[c] = std::floor(lo + (_maxWidths[c] - lo) * t);
    }
    return out;
}

// The tallest cell sets its row's height, measured at the column width less the padding, so the
// heights hold only for the widths passed in. A row without widgets is as tall as its vertical
// padding.
std::vector<double> MdTableGrid::_heightsFor(const std::vector<double>& widths) const {
    const Insets& pad = *_style.cellPadding;
    std::vector<double> heights(_cells.size(), 0);
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        double h = 0;
        for (std::size_t c = 0; c < _cells[r].size() && c < widths.size(); ++c) {
            QWidget* cell = _cells[r][c];
            if (!cell) continue;
            const int inner = int(widths[c] - pad.left - pad.right);
            h = std::max(h, double(cell->hasHeightForWidth() ? cell->heightForWidth(inner)
                                                             : cell->sizeHint().height()));
        }
        heights[r] = std::ceil(h + pad.top + pad.bottom);
    }
    return heights;
}

// Widths come before heights, since wrapped text grows taller as its column narrows. The grid then
// resizes itself to the new hint.
void MdTableGrid::setAvailableWidth(double width) {
    if (*_style.overflow != TableOverflow::wrap || width == _available) return;
    _available = width;
    _widths = _widthsAt(width);
    _heights = _heightsFor(_widths);
    updateGeometry();
    resize(sizeHint());
}

// Adds one border before the first column and one after each: two columns of 50 with a border of 1
// make 103.
QSize MdTableGrid::sizeAt(double width) const {
    const std::vector<double> widths = _widthsAt(width);
    const std::vector<double> heights = _heightsFor(widths);
    const double b = *_style.borderWidth;
    double w = b, h = b;
    for (double c : widths) w += c + b;
    for (double r : heights) h += r + b;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

QSize MdTableGrid::sizeHint() const {
    const double b = *_style.borderWidth;
    double w = b, h = b;
    for (double c : _widths) w += c + b;
    for (double r : _heights) h += r + b;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void MdTableGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double b = *_style.borderWidth;
    const Insets& pad = *_style.cellPadding;
    double y = b;
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        double x = b;
        for (std::size_t c = 0; c < _widths.size(); ++c) {
            QWidget* cell = c < _cells[r].size() ? _cells[r][c] : nullptr;
            if (cell) {
                const int inner = int(_widths[c] - pad.left - pad.right);
                const MdAlign a = qsizetype(c) < _aligns.size() ? _aligns[qsizetype(c)] : MdAlign::none;
                // A cell gets no more width than its content needs, so alignment works by moving
                // the whole widget within the column.
                const int natural = std::min(inner, int(std::ceil(naturalWidthOf(cell))));
                const int h =
                    cell->hasHeightForWidth() ? cell->heightForWidth(natural) : cell->sizeHint().height();
                double cx = x + pad.left;
                // Left and unset alignment, including columns beyond the alignment list, keep the
                // position after the left padding.
                if (a == MdAlign::center) cx = x + (_widths[c] - natural) / 2;
                if (a == MdAlign::right) cx = x + _widths[c] - pad.right - natural;
                // Shorter cells are centred vertically in their row.
                const double cy = y + (_heights[r] - h) / 2;
                cell->setGeometry(int(std::lround(cx)), int(std::lround(cy)), natural, h);
            }
            x += _widths[c] + b;
        }
        y += _heights[r] + b;
    }
}

void MdTableGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double b = *_style.borderWidth;
    const QSize s = sizeHint();
    // The first row is the header; its background goes down before the grid lines are drawn.
    if (!_heights.empty()) p.fillRect(QRectF(b, b, s.width() - 2 * b, _heights[0]), *_style.headerBackground);
    p.setPen(Qt::NoPen);
    p.setBrush(*_style.borderColor);
    double y = 0;
    // One pass more than there are rows, to draw the closing line at the bottom; the columns below
    // do the same.
    for (std::size_t r = 0; r <= _heights.size(); ++r) {
        p.drawRect(QRectF(0, y, s.width(), b));
        if (r < _heights.size()) y += _heights[r] + b;
    }
    double x = 0;
    for (std::size_t c = 0; c <= _widths.size(); ++c) {
        p.drawRect(QRectF(x, 0, b, s.height()));
        if (c < _widths.size()) x += _widths[c] + b;
    }
}

MdTableViewport::MdTableViewport(MdTableGrid* table, QWidget* parent) : QScrollArea(parent), _table(table) {
    holdSideways(this, table, kScrollBar);
    setViewportMargins(0, 0, 0, kScrollBar);  // the 8 pixels of space below the table
}

int MdTableViewport::heightForWidth(int width) const {
    const QSize t = _table->sizeAt(width);
    // Room for the scroll bar is added only when the table stays wider than the viewport: a 100
    // high table needs 108 if it fits and 116 if it scrolls.
    return t.height() + kScrollBar + (t.width() > width ? kScrollBar : 0);
}

void MdTableViewport::resizeEvent(QResizeEvent* event) {
    // The table takes its new size before the base class handles the event, so the scroll range is
    // worked out from the rewrapped table.
    if (*_table->style().overflow == TableOverflow::wrap) _table->setAvailableWidth(event->size().width());
    QScrollArea::resizeEvent(event);
}

QSize MdTableViewport::sizeHint() const {
    const QSize t = _table->sizeHint();
    return {t.width(), t.height() + kScrollBar};
}

}  // namespace tovik::markdown
