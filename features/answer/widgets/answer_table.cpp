/*
 * Turns an HTML table into rows of trimmed strings and shows them as a painted grid inside a
 * rounded card that scrolls sideways, with a button that copies the table as markdown. Parsing
 * makes the rows rectangular, and the grid relies on that: it indexes each row by the first row's
 * length without further checks. The card owns the rows; the grid reads them through its card
 * pointer, lays itself out at construction and takes a fixed size from that. The card's width
 * therefore has no effect on wrapping, and its height follows from the grid alone.
 */
#include "features/answer/widgets/answer_table.h"

#include "features/answer/widgets/answer_style.h"
#include "platform/widgets/horizontal_scroll.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tovik::answer {
namespace {

constexpr int kCellH = 14, kCellV = 10;
constexpr int kAnswerTableMaxColumn = 360;
constexpr int kOuter = 10, kTopRow = 36, kInner = 12;

// Backslashes go first, or the ones added for pipes would be doubled. The CRLF pair goes before
// the single characters, so it yields one break and not two.
QString escapeCell(QString cell) {
    cell.replace(u'\\', u"\\\\"_qs);
    cell.replace(u'|', u"\\|"_qs);
    cell.replace(u"\r\n"_qs, u"<br>"_qs);
    cell.replace(u'\n', u"<br>"_qs);
    cell.replace(u'\r', u"<br>"_qs);
    return cell;
}

// Wrapped cell text measured once per font, width and text: a streaming answer rebuilds its
// tables with every step, and measuring is most of what building one costs.
QRect measuredCell(const QFont& font, const QFontMetrics& fm, int width, const QString& text) {
    // Shared by all grids and unlocked, so it belongs to the GUI thread. It is emptied at 8192
    // entries, which bounds its memory at the cost of measuring anew.
    static QHash<QString, QRect> memo;
    const QString key = font.key() + u'|' + QString::number(width) + u'|' + text;
    if (const auto it = memo.constFind(key); it != memo.constEnd()) return *it;
    if (memo.size() >= 8192) memo.clear();
    const QRect r = fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
    memo.insert(key, r);
    return r;
}

// The grid of cell texts; its size is its content's.
class TableGrid final : public QWidget {
  public:
    // Reads the card's rows and header flag at once, so the card must have set both before it
    // creates the grid.
    TableGrid(const AnswerTableCard* card, QWidget* parent) : QWidget(parent), _card(card) { relayout(); }

    // Works in two passes, since a row's height depends on wrapping at the final column widths. A
    // column is as wide as its widest cell, capped at 360, plus 14 on each side: a 100-pixel text
    // gives 128 and a 500-pixel text 388.
    void relayout() {
        const auto& rows = _card->rows();
        const auto& t = textStylesOf(_card);
        _header = t.text14;
        _header.fontWeight = 600;
        _body = t.text13;
        const int columns = rows.isEmpty() ? 0 : int(rows[0].size());
        _widths = QList<int>(columns, 0);
        for (int r = 0; r < rows.size(); ++r) {
            const QFont font = styleFor(r).font();
            const QFontMetrics fm(font);
            for (int c = 0; c < columns; ++c) {
                // A width this large leaves only the text's own line breaks, so the result is the
                // unwrapped width.
                const int natural = measuredCell(font, fm, 100000, rows[r][c]).width();
                _widths[c] = std::max(_widths[c], std::min(kAnswerTableMaxColumn, natural) + 2 * kCellH);
            }
        }
        _heights.clear();
        int total = 0;
        for (int r = 0; r < rows.size(); ++r) {
            const QFont font = styleFor(r).font();
            const QFontMetrics fm(font);
            // One line is the least, so a row of empty cells still gets the font height plus 20
            // pixels of padding.
            int h = fm.height();
            for (int c = 0; c < columns; ++c)
                h = std::max(h, measuredCell(font, fm, _widths[c] - 2 * kCellH, rows[r][c]).height());
            _heights << h + 2 * kCellV;
            total += h + 2 * kCellV;
        }
        int width = 0;
        for (int w : _widths) width += w;
        setFixedSize(width, total);
    }
    const QList<int>& widths() const { return _widths; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const auto& rows = _card->rows();
        const auto& scheme = ui::schemeOf(this);
        int y = 0;
        for (int r = 0; r < rows.size(); ++r) {
            p.fillRect(QRect(0, y, width(), _heights[r]), _card->rowBackground(r));
            const ui::AppTextStyle st = styleFor(r);
            p.setFont(st.font());
            const bool header = r == 0 && _card->hasHeader();
            p.setPen(header
                         ? scheme.onSurface
                         : (scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface));
            int x = 0;
            for (int c = 0; c < _widths.size(); ++c) {
                // The box has the width that relayout() measured with, so the text wraps in the
                // same places and fits its row.
                p.drawText(QRect(x + kCellH, y + kCellV, _widths[c] - 2 * kCellH, _heights[r] - 2 * kCellV),
                           Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, rows[r][c]);
                x += _widths[c];
            }
            y += _heights[r];
        }
    }

  private:
    ui::AppTextStyle styleFor(int row) const { return row == 0 && _card->hasHeader() ? _header : _body; }
    const AnswerTableCard* _card;
    ui::AppTextStyle _header, _body;
    QList<int> _widths, _heights;
};

}  // namespace

AnswerTableRows parseAnswerTable(const html::HtmlDocument& doc, html::NodeId table) {
    AnswerTableRows rows;
    qsizetype widest = 0;
    const html::Selector cells(u"td, th");
    for (html::NodeId tr : doc.querySelectorAll(table, u"tr")) {
        QList<QString> row;
        for (html::NodeId cell : doc.querySelectorAll(tr, cells)) row << doc.textContent(cell).trimmed();
        widest = std::max(widest, row.size());
        rows << row;
    }
    // Rows of 3 and 1 cells end up as 3 and 3, the added ones empty.
    for (auto& row : rows)
        while (row.size() < widest) row << QString();
    return rows;
}

QString answerTableMarkdown(const AnswerTableRows& rows) {
    if (rows.isEmpty()) return QString();
    QString out;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (const QString& c : rows[r]) cells << escapeCell(c);
        out += u"| "_qs + cells.join(u" | "_qs) + u" |\n"_qs;
        // The separator follows the first row whether or not it is a header, as a markdown pipe
        // table needs one there.
        if (r == 0) {
            QStringList dashes;
            for (qsizetype c = 0; c < rows[0].size(); ++c) dashes << u"---"_qs;
            out += u"| "_qs + dashes.join(u" | "_qs) + u" |\n"_qs;
        }
    }
    return out;
}

AnswerTableCard::AnswerTableCard(AnswerTableRows rows, bool hasHeader, QWidget* parent)
    : QWidget(parent), _rows(std::move(rows)), _hasHeader(hasHeader) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    _grid = new TableGrid(this, nullptr);
    _scroll = new widgets::HorizontalScroll(_grid, this);
    _copyButton =
        ui::TovikAppButton::icon(ui::TovikIcon::material(glyph::copy).withSize(16), [this] { copy(); }, {});
    _copyButton->setParent(this);
    _copyButton->setToolTip(QStringLiteral("Copy table"));
    _copyButton->setAccessibleName(QStringLiteral("Copy table"));
    if (_rows.isEmpty()) {
        _scroll->hide();
        _copyButton->hide();
    }
}

QColor AnswerTableCard::rowBackground(int row) const {
    const auto& scheme = ui::schemeOf(this);
    const QColor high =
        scheme.surfaceContainerHighest.isValid() ? scheme.surfaceContainerHighest : scheme.surface;
    if (row == 0 && _hasHeader) return paint::scaleAlpha(high, 0.5);
    // Odd rows get the light tint, so under a header the first body row is tinted and the second
    // is plain.
    if (row % 2 == 1) return paint::scaleAlpha(high, 0.2);
    return scheme.surface;
}

QList<int> AnswerTableCard::columnWidths() const {
    // The cast holds because the constructor stores a TableGrid here; the member is a plain
    // QWidget since that class is local to this file.
    return static_cast<TableGrid*>(_grid)->widths();
}

void AnswerTableCard::copy() {
    const QString markdown = answerTableMarkdown(_rows);
    if (markdown.isEmpty()) return;
    QGuiApplication::clipboard()->setText(markdown);
    ui::TovikSnackBar::show(this, QStringLiteral("Table copied to clipboard"));
}

int AnswerTableCard::heightForWidth(int) const {
    if (_rows.isEmpty()) return 0;
    // For a grid 100 high this is 10 + 36 + 100 + 12 + 10 = 168. resizeEvent() places the children
    // by the same constants, so the two have to stay in step.
    return kOuter + kTopRow + _grid->height() + kInner + kOuter;
}

QSize AnswerTableCard::sizeHint() const {
    return {std::min(_grid->width() + 2 * kInner, 700), heightForWidth(0)};
}

void AnswerTableCard::resizeEvent(QResizeEvent*) {
    if (_rows.isEmpty()) return;
    // Spans y 12 to 44, inside the top row that ends at 46 where the grid begins, and stops 8
    // pixels short of the right edge.
    _copyButton->setGeometry(width() - 4 - 36, kOuter + 2, 32, 32);
    _scroll->setGeometry(kInner, kOuter + kTopRow, std::max(0, width() - 2 * kInner), _grid->height());
}

void AnswerTableCard::paintEvent(QPaintEvent* e) {
    if (_rows.isEmpty()) return;
    QPainter p(this);
    // The same pixels either way, but with a clip of its own Qt's raster engine strokes the
    // antialiased border of a large card several times faster (milliseconds otherwise).
    p.setClipRect(e->rect());
    p.setRenderHint(QPainter::Antialiasing);
    const auto& scheme = ui::schemeOf(this);
    const QColor border = scheme.outlineVariant.isValid() ? scheme.outlineVariant : scheme.onBackground;
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the straight edges stay
    // sharp.
    const QRectF card = QRectF(rect()).adjusted(0.5, kOuter + 0.5, -0.5, -kOuter - 0.5);
    p.setPen(QPen(paint::scaleAlpha(border, 0.6), 1));
    p.setBrush(scheme.surface);
    p.drawRoundedRect(card, 10, 10);
}

}  // namespace tovik::answer
