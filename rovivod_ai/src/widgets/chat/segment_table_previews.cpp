// The table previews of a reply's segments: the grid of an HTML table and its horizontal scroll.
#include "rovivod_ai/src/widgets/chat/segment_previews.h"

#include "core/theme/theme_scope.h"
#include "platform/paint/color_alpha.h"
#include "platform/regex/regex.h"
#include "rovivod_ai/src/presentation/content/answer_text_converters.h"
#include "rovivod_ai/src/widgets/chat/agent_message_accent.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "ui_kit/components/images/tovik_images.h"
#include "ui_kit/public/tovik_round_buttons.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_spinner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

// The fixed size policy holds the widget at its sizeHint, which comes from the column widths and
// row height that setTableHtml works out. Painting, hit testing and selection only read what that
// call built, so _rows, _cells and _cellStarts must stay index for index in step.
HtmlTablePreviewBody::HtmlTablePreviewBody(const QString& tableHtml, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTableHtml(tableHtml);
}

void HtmlTablePreviewBody::setTableHtml(const QString& tableHtml) {
    _rows = parseHtmlTableRows(tableHtml);
    // The word boundary keeps `<thead>` from counting as a header cell.
    _header = Regex(uR"(<th\b)"_s, u"i"_s).test(tableHtml, 0);
    QFont regular = font();
    regular.setPixelSize(14);
    QFont bold = regular;
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics fm(regular), bm(bold);
    _columnWidths.clear();
    _cells.clear();
    // One height serves all rows, so a row is found by dividing y by it. The 18 is split above and
    // below the centred text.
    _rowHeight = std::max(fm.height(), bm.height()) + 18;
    // Each column is as wide as its widest cell; the scroller takes what does not fit.
    for (qsizetype r = 0; r < _rows.size(); ++r) {
        const bool header = _header && r == 0;
        QList<QStaticText>& cells = _cells.emplace_back();
        for (qsizetype c = 0; c < _rows[r].size(); ++c) {
            // Rows may differ in length. The list grows whenever a longer row appears, so each
            // cell has a width to look up.
            if (_columnWidths.size() <= c) _columnWidths << 0;
            QStaticText cell(_rows[r][c]);
            // Left to detect the format itself, QStaticText could read cell text that looks like
            // markup as rich text.
            cell.setTextFormat(Qt::PlainText);
            cell.setPerformanceHint(QStaticText::AggressiveCaching);
            // The layout must be made with the font used for drawing, otherwise the measured width
            // is wrong and the text is laid out again at paint time.
            cell.prepare(QTransform(), header ? bold : regular);
            // Rounded up so the text is not cut, plus 14 of padding on either side: a text 50.2
            // wide needs 51 + 28 = 79.
            const int w = int(std::ceil(cell.size().width())) + 28;
            _columnWidths[c] = std::max(_columnWidths[c], w);
            cells << cell;
        }
    }
    _plain.clear();
    _cellStarts.clear();
    // Rows "A", "B" and "10", "2" become "A\tB\n10\t2" with starts 0, 2 and 4, 7. Selection
    // offsets count in this string, separators included.
    for (qsizetype r = 0; r < _rows.size(); ++r) {
        if (r) _plain += u'\n';
        QList<int>& starts = _cellStarts.emplace_back();
        for (qsizetype c = 0; c < _rows[r].size(); ++c) {
            if (c) _plain += u'\t';
            starts << int(_plain.size());
            _plain += _rows[r][c];
        }
    }
    setVisible(!_rows.isEmpty());
    updateGeometry();
    update();
}

// Must give the same font as setTableHtml and paintEvent use, or highlights and hit tests drift
// away from the drawn text.
QFont HtmlTablePreviewBody::_cellFont(qsizetype row) const {
    QFont f = font();
    f.setPixelSize(14);
    if (_header && row == 0) f.setWeight(QFont::DemiBold);
    return f;
}

// Measures the whole prefix instead of adding up single characters, so kerning between them is
// counted.
double HtmlTablePreviewBody::_advance(qsizetype row, qsizetype column, int chars) const {
    return QFontMetricsF(_cellFont(row)).horizontalAdvance(_rows[row][column].left(chars));
}

// Points above the grid give the start of the text and points below it the end, so a drag that
// leaves the table still selects up to its edge.
int HtmlTablePreviewBody::selectableOffsetAt(const QPointF& point) const {
    if (_rows.isEmpty() || point.y() < 0) return 0;
    const qsizetype row = qsizetype(point.y() / std::max(1, _rowHeight));
    if (row >= _rows.size()) return int(_plain.size());
    const QStringList& cells = _rows[row];
    if (cells.isEmpty()) return _cellStarts[row].isEmpty() ? 0 : _cellStarts[row].first();
    // The cell under the point, the last one past the row's end.
    qsizetype column = 0;
    double x = 0;
    // With widths 60 and 80, x = 70 passes the first column and stops in the second, which begins
    // at 60.
    while (column + 1 < cells.size() && column < _columnWidths.size() &&
           point.x() >= x + _columnWidths[column])
        x += _columnWidths[column++];
    // Negative within the left padding, where the loop below stops at once and gives the cell's
    // start.
    const double inside = point.x() - x - 14;
    const QString& text = cells[column];
    int chars = 0;
    double before = 0;
    while (chars < text.size()) {
        const double after = _advance(row, column, chars + 1);
        // Picks the nearer character boundary. With characters 8 wide, 11 lies past the first
        // middle (4) but before the second (12), so the result is 1.
        if (inside < (before + after) / 2) break;
        before = after;
        ++chars;
    }
    return _cellStarts[row][column] + chars;
}

QString HtmlTablePreviewBody::selectableText(int start, int end) const {
    // Start is clamped first because it is the lower bound for end; a reversed range thus yields
    // an empty string.
    start = std::clamp(start, 0, int(_plain.size()));
    end = std::clamp(end, start, int(_plain.size()));
    return _plain.mid(start, end - start);
}

void HtmlTablePreviewBody::setSelectedRange(int start, int end) {
    if (keepSelectedRange(_selStart, _selEnd, start, end)) update();
}

// The extra pixel each way leaves room for the closing outline: widths 60 and 80 with two rows of
// 34 give 141 by 69.
QSize HtmlTablePreviewBody::sizeHint() const {
    if (_rows.isEmpty()) return {0, 0};
    int w = 1;
    for (int c : _columnWidths) w += c;
    return {w, int(_rows.size()) * _rowHeight + 1};
}

// Paints in layers: row fills, then text with its selection, then grid lines and the outline, so
// that no fill covers a line.
void HtmlTablePreviewBody::paintEvent(QPaintEvent*) {
    if (_rows.isEmpty()) return;
    const auto& scheme = core::ThemeScope::of(this).scheme;
    QPainter p(this);
    const QSize size = sizeHint();
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its straight
    // edges sharp.
    const QRectF outer(0.5, 0.5, size.width() - 1, size.height() - 1);
    constexpr double kRadius = 8;
    QFont regular = font();
    regular.setPixelSize(14);
    QFont bold = regular;
    bold.setWeight(QFont::DemiBold);
    // A reply repaints its tables on every update: plain rectangles without a clip, and paths
    // only for the two rounded ends.
    const auto rowFill = [&](qsizetype r) {
        if (_header && r == 0) return paint::withAlpha(scheme.surfaceContainerHighest, 0.65);
        return r % 2 == 1 ? paint::withAlpha(scheme.surfaceContainerHighest, 0.25) : scheme.surface;
    };
    const qsizetype last = _rows.size() - 1;
    for (qsizetype r = 0; r <= last; ++r) {
        const QRect band(0, int(r) * _rowHeight, size.width(), _rowHeight);
        if (r != 0 && r != last) {
            p.fillRect(band, rowFill(r));
            continue;
        }
        // A table of one row is both first and last, so it gets all four corners rounded.
        ui::CornerRadii corners;
        if (r == 0) corners.topLeft = corners.topRight = kRadius;
        if (r == last) corners.bottomLeft = corners.bottomRight = kRadius;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(ui::roundedPath(QRectF(band).intersected(outer.adjusted(-0.5, -0.5, 0.5, 0.5)), corners),
                   rowFill(r));
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    for (qsizetype r = 0; r <= last; ++r) {
        const bool header = _header && r == 0;
        p.setFont(header ? bold : regular);
        int x = 0;
        const QList<QStaticText>& cells = _cells[r];
        const int y = int(r) * _rowHeight;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QPointF at(x + 14, y + (_rowHeight - cells[c].size().height()) / 2);
            p.setPen(header ? scheme.onSurface : scheme.onSurfaceVariant);
            p.drawStaticText(at, cells[c]);
            // The selected part of the cell: the highlight, and the text again over it.
            const int from = _cellStarts[r][c], to = from + int(_rows[r][c].size());
            // Cuts the selection down to offsets within this cell. For a cell at 4 to 6 and a
            // selection of 1 to 5, s is 0 and e is 1. Selected tabs and line breaks get no
            // highlight.
            const int s = std::max(_selStart, from) - from, e = std::min(_selEnd, to) - from;
            if (s < e) {
                const QRectF band(at.x() + _advance(r, c, s), at.y(), _advance(r, c, e) - _advance(r, c, s),
                                  cells[c].size().height());
                p.save();
                // The whole cell is drawn again at the same position; the clip limits the new
                // colour to the selected characters.
                p.setClipRect(band);
                p.fillRect(band, palette().brush(QPalette::Highlight));
                p.setPen(palette().color(QPalette::HighlightedText));
                p.drawStaticText(at, cells[c]);
                p.restore();
            }
            x += _columnWidths[c];
        }
    }
    // The grid's inner lines as one-pixel fills, the outline rounded.
    const QColor line = paint::withAlpha(scheme.outlineVariant, 0.45);
    // Inset by a pixel at both ends, since the translucent line would look darker where it met the
    // outline.
    for (qsizetype r = 1; r <= last; ++r)
        p.fillRect(QRect(1, int(r) * _rowHeight, size.width() - 2, 1), line);
    int x = 0;
    // Stops before the last column, whose right edge is the outline.
    for (qsizetype c = 0; c + 1 < _columnWidths.size(); ++c) {
        x += _columnWidths[c];
        p.fillRect(QRect(x, 1, 1, size.height() - 2), line);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, kRadius, kRadius);
}

HtmlTableHorizontalScroll::HtmlTableHorizontalScroll(QWidget* grid, QWidget* parent)
    : widgets::HorizontalScroll(grid, parent) {
    setViewportMargins(10, 10, 10, 10);
    if (!drawsBar()) return;
    // A permanent thumb, 8 thick, flush with the scroll area.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The height of 8 must match what sizeHint reserves for the bar. The minimum thumb width keeps
    // it easy to grab on very wide tables.
    horizontalScrollBar()->setStyleSheet(
        u"QScrollBar:horizontal { height: 8px; margin: 0; background: transparent; }"
        "QScrollBar::handle:horizontal { min-width: 24px; border-radius: 4px; background: palette(mid); }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"_s);
}

bool HtmlTableHorizontalScroll::drawsBar() {
#if defined(Q_OS_LINUX) || defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    return true;
#else
    return false;
#endif
}

QSize HtmlTableHorizontalScroll::sizeHint() const {
    const QSize grid = widget() ? widget()->sizeHint() : QSize();
    // An empty table takes no space at all, not even the margins.
    if (grid.isEmpty()) return {0, 0};
    // Adds the viewport margins on both sides and the bar: a grid of 141 by 69 asks for 161 by 97
    // where the bar is drawn.
    return {grid.width() + 20, grid.height() + 20 + (drawsBar() ? 8 : 0)};
}

}  // namespace tovik::rovivod_ai::chat
