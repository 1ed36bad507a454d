/*
 * Lays out up to three stock mover cards and adapts them to the width they are given.
 * gptStockMoverGrid turns a width and a card count into a layout, and the container compares that
 * with its current one on each resize, rebuilding the cards only when they differ. One column
 * becomes a sideways scrolling strip, more become a grid.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_mover_cards.h"

#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "platform/widgets/horizontal_scroll.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <cmath>

namespace tovik::gpt_stock {

GptStockMoverGrid gptStockMoverGrid(int width, int count) {
    if (width < 600) return {.narrow = true, .columns = 1, .cardWidth = 189};
    // A column needs 220 plus a 12 gap; the last has no gap, hence the added 12 after the 32 of
    // side insets. Width 700 with three cards: 680 / 232 gives 2 columns of (700 - 32 - 12) / 2 =
    // 328. The max() keeps the upper bound of clamp at 1 or more when count is 0.
    const int columns = std::clamp((width - 32 + 12) / 232, 1, std::max(1, count));
    if (columns == 1) return {.narrow = false, .columns = 1, .cardWidth = 220};
    return {.narrow = false, .columns = columns, .cardWidth = (width - 32 - (columns - 1) * 12) / columns};
}

namespace {

QWidget* symbolRow(const StockQuote& q, bool up) {
    const QColor colour = up ? core::tokens::color::trendUp : core::tokens::color::trendDown;
    auto* row = new QWidget;
    auto* r = ui::hbox(row, 6);
    QColor tint = up ? core::tokens::color::trendUpLight : core::tokens::color::trendDownLight;
    tint.setAlphaF(0.2);
    auto* badge = new ui::TovikPanel(
        ui::TovikPanel::Style{.fill = tint, .border = QColor(Qt::transparent), .radius = 10.5});
    // The radius of 10.5 is half of 21, which makes the badge a circle; change both together.
    badge->setFixedSize(21, 21);
    ui::vbox(badge)->addWidget(
        new ui::TovikGlyph(
            ui::TovikIcon::material(up ? ui::MaterialIcons::trendingUp : ui::MaterialIcons::trendingDown), 12,
            colour),
        0, Qt::AlignCenter);
    r->addWidget(badge);
    r->addWidget(ui::styledText(q.symbol, 14, 600, ui::schemeOf(nullptr).onSurface, 1), 1);
    return row;
}

QWidget* moverCard(const StockQuote& q, int width, bool wide) {
    const double pct = q.changePercentage.value_or(0);
    // 0 counts as a rise, -0 as a fall, NaN as a rise.
    const bool up = std::isnan(pct) || !std::signbit(pct);
    const QColor colour = up ? core::tokens::color::trendUp : core::tokens::color::trendDown;
    // A fall brings its own minus, so only a rise needs a sign: 1.234 gives +1.23% and -0.5 gives
    // -0.50%.
    auto* percent = ui::styledText(
        (up ? QStringLiteral("+") : QString()) + QString::number(pct, 'f', 2) + u'%', 13, 600, colour, 1);
    percent->setObjectName(QStringLiteral("stock-mover-percent"));
    auto* name = ui::styledText(q.name, 12, 400, ui::schemeOf(nullptr).onSurfaceVariant, 1);
    auto* body = new QWidget;
    // The wide form gives the name a full line under symbol and percentage; the other centres the
    // percentage beside both lines.
    if (wide) {
        auto* c = ui::vbox(body, 4);
        auto* top = new QWidget;
        auto* tr = ui::hbox(top, 6);
        tr->addWidget(symbolRow(q, up), 1);
        tr->addWidget(percent);
        c->addWidget(top);
        c->addWidget(name);
    } else {
        auto* r = ui::hbox(body, 6);
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 4);
        lc->addWidget(symbolRow(q, up));
        lc->addWidget(name);
        r->addWidget(left, 1);
        r->addWidget(percent, 0, Qt::AlignVCenter);
    }
    // The press shows and leads nowhere.
    auto* card = new GptStockCard(
        body, [] {}, wide ? QMargins(10, 10, 10, 10) : QMargins(10, 8, 10, 8));
    card->setObjectName(QStringLiteral("stock-mover"));
    card->setAccessibleName(q.symbol);
    card->setFixedWidth(width);
    return card;
}

class MoverCards : public QWidget {
  public:
    explicit MoverCards(QList<StockQuote> quotes) : _quotes(std::move(quotes)) {
        setObjectName(QStringLiteral("stock-mover-cards"));
        _layout = ui::vbox(this);
        _layout->setSizeConstraint(QLayout::SetNoConstraint);  // the cards never widen the page
        // The width is taken as offered and the height follows the hint, so sizeHint() has to
        // track the cards.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The real width is not known yet, so 700 serves as a first guess; resizeEvent corrects
        // it.
        build(gptStockMoverGrid(700, int(_quotes.size())));
    }
    QSize sizeHint() const override { return {0, _layout->sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, _layout->sizeHint().height()}; }

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        const GptStockMoverGrid g = gptStockMoverGrid(e->size().width(), int(_quotes.size()));
        // Rebuilding deletes every card, so equal layouts are skipped: 700 and 701 both give
        // 328-wide cards. It also ends the cycle when a rebuild changes only the height and causes
        // another resize.
        if (g != _grid) build(g);
    }

  private:
    void build(const GptStockMoverGrid& g) {
        _grid = g;
        // takeAt() hands over the layout item but not its widget, which would stay behind as a
        // child, so both are deleted.
        while (QLayoutItem* item = _layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (g.columns > 1) {
            auto* grid = new QWidget;
            auto* gl = new QGridLayout(grid);
            gl->setContentsMargins(16, 0, 16, 0);
            gl->setSpacing(12);
            for (int i = 0; i < _quotes.size(); ++i)
                gl->addWidget(moverCard(_quotes[i], g.cardWidth, true), i / g.columns, i % g.columns,
                              Qt::AlignLeft);
            _layout->addWidget(grid);
        } else {
            auto* strip = new QWidget;
            auto* r = ui::hbox(strip, 12, QMargins(16, 0, 16, 0));
            for (const StockQuote& q : _quotes) {
                // A single card at 600 or wider also lands in this strip, but keeps the wide form
                // and its natural height.
                QWidget* card = moverCard(q, g.cardWidth, !g.narrow);
                if (g.narrow) card->setFixedHeight(95);
                r->addWidget(card);
            }
            auto* scroll = new widgets::HorizontalScroll(strip);
            home_parts::dragScroll(scroll);
            _layout->addWidget(scroll);
        }
        // The new cards may need another height, and the parent layout has to ask for the hint
        // again.
        updateGeometry();
    }
    QList<StockQuote> _quotes;
    QVBoxLayout* _layout = nullptr;
    GptStockMoverGrid _grid{.narrow = false, .columns = 0, .cardWidth = 0};
};

}  // namespace

QWidget* gptStockMoverCards(const QList<StockQuote>& quotes) {
    // An empty list gives a blank widget, not nullptr, so the result can be added without a test.
    if (quotes.isEmpty()) return new QWidget;
    return new MoverCards(quotes.mid(0, 3));
}

}  // namespace tovik::gpt_stock
