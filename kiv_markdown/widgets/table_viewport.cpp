#include "kiv_markdown/widgets/table_viewport.h"

#include "kiv_markdown/widgets/markdown_paragraph.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace tovik::markdown {

namespace {
constexpr double kMinColumn = 50;
constexpr int kScrollBar = 8;

double naturalWidthOf(const QWidget* w) {
    if (auto* p = qobject_cast<const MarkdownParagraph*>(w)) return p->naturalWidth();
    return w->sizeHint().width();
}
}  // namespace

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
    for (auto& row : _cells)
        for (QWidget* c : row)
            if (c) c->setParent(this);
    _measure();
}

void MdTableGrid::_measure() {
    std::size_t columns = 0;
    for (const auto& row : _cells) columns = std::max(columns, row.size());
    const Insets& pad = _style.cellPadding;
    _widths.assign(columns, kMinColumn);
    for (std::size_t c = 0; c < columns; ++c) {
        std::vector<double> widths;
        for (const auto& row : _cells)
            if (c < row.size() && row[c]) widths.push_back(naturalWidthOf(row[c]) + pad.left + pad.right);
        _widths[c] = std::ceil(tableColumnMaxWidth(widths, std::numeric_limits<double>::infinity()));
    }
    _heights.assign(_cells.size(), 0);
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        double h = 0;
        for (std::size_t c = 0; c < _cells[r].size(); ++c) {
            QWidget* cell = _cells[r][c];
            if (!cell) continue;
            const int inner = int(_widths[c] - pad.left - pad.right);
            h = std::max(h, double(cell->hasHeightForWidth() ? cell->heightForWidth(inner)
                                                             : cell->sizeHint().height()));
        }
        _heights[r] = std::ceil(h + pad.top + pad.bottom);
    }
}

QSize MdTableGrid::sizeHint() const {
    const double b = _style.borderWidth;
    double w = b, h = b;
    for (double c : _widths) w += c + b;
    for (double r : _heights) h += r + b;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void MdTableGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double b = _style.borderWidth;
    const Insets& pad = _style.cellPadding;
    double y = b;
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        double x = b;
        for (std::size_t c = 0; c < _widths.size(); ++c) {
            QWidget* cell = c < _cells[r].size() ? _cells[r][c] : nullptr;
            if (cell) {
                const int inner = int(_widths[c] - pad.left - pad.right);
                const MdAlign a = qsizetype(c) < _aligns.size() ? _aligns[qsizetype(c)] : MdAlign::none;
                const int natural = std::min(inner, int(std::ceil(naturalWidthOf(cell))));
                const int h =
                    cell->hasHeightForWidth() ? cell->heightForWidth(natural) : cell->sizeHint().height();
                double cx = x + pad.left;
                if (a == MdAlign::center) cx = x + (_widths[c] - natural) / 2;
                if (a == MdAlign::right) cx = x + _widths[c] - pad.right - natural;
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
    const double b = _style.borderWidth;
    const QSize s = sizeHint();
    if (!_heights.empty()) p.fillRect(QRectF(b, b, s.width() - 2 * b, _heights[0]), _style.headerBackground);
    p.setPen(Qt::NoPen);
    p.setBrush(_style.borderColor);
    double y = 0;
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
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setFixedHeight(kScrollBar);
    setViewportMargins(0, 0, 0, kScrollBar);  // the 8 pixels of space below the table
    setWidgetResizable(false);
    table->resize(table->sizeHint());
    setWidget(table);
    viewport()->setAutoFillBackground(false);
    table->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int MdTableViewport::heightForWidth(int width) const {
    const QSize t = _table->sizeHint();
    return t.height() + kScrollBar + (t.width() > width ? kScrollBar : 0);
}

QSize MdTableViewport::sizeHint() const {
    const QSize t = _table->sizeHint();
    return {t.width(), t.height() + kScrollBar};
}

}  // namespace tovik::markdown
