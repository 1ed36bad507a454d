/*
 * Builds tables from plain widgets: cells go into rows, and the finished table is wrapped so that
 * it can scroll sideways. Columns line up because cells give up their own width and follow the
 * stretch factors, so the rows of one table need the same factors. Default text and rule colours
 * are read while a widget is built, so a theme change needs new widgets. The scroller sizes the
 * table itself, whenever either of them changes.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_table.h"

#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "platform/widgets/horizontal_scroll.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

namespace tovik::gpt_stock {
namespace {

class Fill : public QWidget {
  public:
    explicit Fill(std::optional<QColor> colour) : _colour(colour) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!_colour) return;
        QPainter(this).fillRect(rect(), *_colour);
    }

  private:
    std::optional<QColor> _colour;
};

// The table at max(viewport, minimum) wide: it fills a wide card and scrolls in a narrow one.
class SideScroll : public widgets::HorizontalScroll {
  public:
    SideScroll(QWidget* table, int minWidth) : widgets::HorizontalScroll(table), _minWidth(minWidth) {
        setObjectName(QStringLiteral("stock-table"));
        home_parts::dragScroll(this);
        fit();
    }
    QSize sizeHint() const override { return {_minWidth, widget()->sizeHint().height()}; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A LayoutRequest means the table's content changed: its height is fitted again and the
        // parent layout is told of the new hint. The event then goes straight to QScrollArea, past
        // HorizontalScroll's own filter.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            fit();
            updateGeometry();
            return QScrollArea::eventFilter(watched, event);
        }
        return widgets::HorizontalScroll::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        fit();
    }

  private:
    // With a minimum of 640, a 900 viewport gives a 900 table, and a 400 viewport gives 640 and
    // scrolls. heightForWidth is -1 for a table without width-dependent height, hence the fallback
    // to the hint.
    void fit() {
        const int w = std::max(_minWidth, viewport()->width());
        widget()->resize(
            w, widget()->heightForWidth(w) > 0 ? widget()->heightForWidth(w) : widget()->sizeHint().height());
    }
    int _minWidth;
};

}  // namespace

QWidget* gptStockTableRow(const QList<QWidget*>& cells, const QList<int>& stretch,
                          std::optional<QColor> background, int minHeight) {
    auto* row = new Fill(background);
    row->setObjectName(QStringLiteral("stock-table-row"));
    auto* r = ui::hbox(row, 0);
    for (int i = 0; i < cells.size(); ++i) {
        // Without Ignored, a long text would widen its column in this row alone.
        cells[i]->setSizePolicy(QSizePolicy::Ignored, cells[i]->sizePolicy().verticalPolicy());
        // A column without a factor counts as 100: {85} for two cells in a 370 wide row gives 170
        // and 200.
        r->addWidget(cells[i], stretch.value(i, 100), Qt::AlignVCenter);
    }
    if (minHeight > 0) row->setMinimumHeight(minHeight);
    return row;
}

QWidget* gptStockTableCell(const QString& text, int weight, Qt::Alignment align, QMargins padding,
                           std::optional<QColor> colour, double size) {
    auto* cell = new QWidget;
    auto* t = ui::styledText(text, size, weight, colour.value_or(ui::schemeOf(nullptr).onSurface), 1, align);
    t->setObjectName(QStringLiteral("stock-cell"));
    t->setSizePolicy(QSizePolicy::Ignored, t->sizePolicy().verticalPolicy());
    ui::hbox(cell, 0, padding)->addWidget(t);
    return cell;
}

QWidget* gptStockTableRule() {
    QColor c = ui::schemeOf(nullptr).outlineVariant;
    // Replaces the alpha of a copy; the shared scheme keeps its colour.
    c.setAlphaF(0.6);
    auto* line = new Fill(c);
    line->setFixedHeight(1);
    return line;
}

QWidget* gptStockSideScroll(QWidget* table, int minWidth) {
    table->setMinimumWidth(minWidth);
    return new SideScroll(table, minWidth);
}

}  // namespace tovik::gpt_stock
