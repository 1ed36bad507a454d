/*
 * Builds the price card in one of three forms: a loading placeholder, an empty notice, or the full
 * card with range picker, price, change and plot. gptStockGraphWidget starts from frame(), which
 * makes the named card, then fills its inner layout; the loading and empty forms return early. One
 * reading of the chart's direction, from gptStockChartRises, sets both the trend colour and the
 * arrow. The plot comes from a replaceable maker function kept in process-wide state behind
 * stockPlotMaker().
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"

#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/theme_tokens.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_chart_plot.h"
#include "platform/dynlib/media_module.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/public/tovik_glyph.h"
#include "ui_kit/public/tovik_panel.h"
#include "ui_kit/public/tovik_styled_text.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"

#include <QComboBox>

namespace tovik::gpt_stock {

// The static is built on the first call, starts empty and is handed out by reference, so assigning
// through this function sets the maker that makeStockPlot uses from then on.
StockPlotMaker& stockPlotMaker() {
    static StockPlotMaker maker;
    return maker;
}

QWidget* makeStockPlot(const StockChart& chart, const QString& range, bool embedded) {
    // The module is loaded before the maker is tested, so a maker set during the load is found on
    // this same call. If either test fails, a blank widget of gptStockPlotHeight keeps the plot's
    // place in the card.
    if (dynlib::loadMediaModule() && stockPlotMaker()) return stockPlotMaker()(chart, range, embedded);
    auto* empty = new QWidget;
    empty->setFixedHeight(gptStockPlotHeight(embedded));
    return empty;
}

bool gptStockChartRises(const StockChart& c) {
    // The percentage decides when both figures are present: 0.1 percent with a change of -1 still
    // counts as a rise. Zero counts as a rise, and so does a chart with neither figure.
    if (c.changePercentage) return *c.changePercentage >= 0;
    if (!c.change) return true;
    return *c.change >= 0;
}

QString gptStockChangeText(const StockChart& c) {
    const bool up = gptStockChartRises(c);
    // Without a change the text would begin with a space, which trimmed() removes: no change and
    // 1.234 percent gives "(+1.23%)". A minus comes from the number itself; the plus is added by
    // hand.
    QString text = c.change ? num_format::toCurrency(c.change) : QString();
    text += QStringLiteral(" (") + (up ? QStringLiteral("+") : QString()) +
            QString::number(c.changePercentage.value_or(0), 'f', 2) + QStringLiteral("%)");
    return text.trimmed();
}

namespace {

// Returns the outer widget but passes back the card's layout through `inner`: content goes into
// the card, while the outer widget is what goes on the page. Embedded cards get no outside margin.
QWidget* frame(bool embedded, QVBoxLayout** inner) {
    auto* outer = new QWidget;
    auto* ol = ui::vbox(outer, 0, embedded ? QMargins() : QMargins(24, 8, 24, 20));
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::sheet});
    card->setObjectName(QStringLiteral("stock-graph"));
    *inner = ui::vbox(card, 10, QMargins(16, 16, 16, 16));
    ol->addWidget(card);
    return outer;
}

QWidget* shimmer(double w, double h, double r) {
    return shimmer::shimmerBox(w, h, r);
}

}  // namespace

QWidget* gptStockGraphWidget(GptStockGraphOptions o) {
    QVBoxLayout* l = nullptr;
    QWidget* outer = frame(o.embedded, &l);
    const auto& scheme = ui::schemeOf(nullptr);
    // Tested before the value count, so a chart that is still loading with no values shows the
    // placeholder and not the empty notice.
    if (o.isLoading) {
        // Finds the card by the name frame() gave it and uses the result at once, so the two names
        // must change together.
        outer->findChild<QWidget*>(QStringLiteral("stock-graph"))
            ->setObjectName(QStringLiteral("stock-graph-loading"));
        auto* head = new QWidget;
        auto* hr = ui::hbox(head, 8);
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 6);
        lc->addWidget(shimmer(130, 18, 4));
        lc->addWidget(shimmer(70, 12, 4));
        hr->addWidget(left);
        hr->addStretch();
        hr->addWidget(shimmer(64, 34, 8));
        l->addWidget(head);
        l->addWidget(shimmer(140, 30, 6));
        l->addWidget(shimmer(120, 16, 4));
        l->addWidget(shimmer(0, 180, 12));
        return outer;
    }
    if (o.chart.values.size() < 2) {
        outer->findChild<QWidget*>(QStringLiteral("stock-graph"))
            ->setObjectName(QStringLiteral("stock-graph-empty"));
        l->addSpacing(24);
        l->addWidget(ui::styledText(QStringLiteral("No graph data available"), 15, 600, scheme.onSurface, 0,
                                    Qt::AlignCenter));
        l->addWidget(ui::styledText(QStringLiteral("Please check back later."), 13, 400,
                                    scheme.onSurfaceVariant, 0, Qt::AlignCenter));
        l->addSpacing(24);
        return outer;
    }
    const bool up = gptStockChartRises(o.chart);
    const QColor trend = up ? core::tokens::color::trendUp : core::tokens::color::trendDown;

    auto* head = new QWidget;
    auto* hr = ui::hbox(head, 8);
    auto* titles = new QWidget;
    auto* tc = ui::vbox(titles, 2);
    tc->addWidget(ui::styledText(o.title, 14, 600, scheme.onSurfaceVariant, 1));
    if (!o.subtitle.isEmpty()) tc->addWidget(ui::styledText(o.subtitle, 12, 400, scheme.onSurfaceVariant, 1));
    hr->addWidget(titles, 1);
    auto* picker = new QComboBox;
    picker->setObjectName(QStringLiteral("stock-range-picker"));
    picker->addItems(o.ranges);
    picker->setFixedHeight(36);
    // An unlisted range shows as "1D" in the picker, while the plot below still receives
    // selectedRange unchanged. Setting it here does not reach the callback, because activated
    // fires for the user's choices alone.
    picker->setCurrentText(o.ranges.contains(o.selectedRange) ? o.selectedRange : QStringLiteral("1D"));
    // The callback is copied in because the options end with this call while the picker lives on.
    // Choosing the current range again calls back too.
    QObject::connect(picker, &QComboBox::activated, picker, [picker, cb = o.onRangeChanged](int index) {
        if (cb && index >= 0) cb(picker->itemText(index));
    });
    hr->addWidget(picker, 0, Qt::AlignTop);
    l->addWidget(head);

    // Captures locals by reference, so it must not outlive this function.
    const auto changeRow = [&](double size) {
        auto* w = new QWidget;
        auto* r = ui::hbox(w, 4);
        auto* t = ui::styledText(gptStockChangeText(o.chart), size, 600, trend, 1);
        t->setObjectName(QStringLiteral("stock-change-text"));
        r->addWidget(t);
        r->addWidget(new ui::TovikGlyph(
            ui::TovikIcon::material(up ? ui::MaterialIcons::trendingUp : ui::MaterialIcons::trendingDown), 18,
            trend));
        r->addStretch();
        return w;
    };
    // The caller's previous close wins over the chart's. With either one the card takes two
    // columns; with neither it shows priceText above the change.
    const StockNum previous = o.previousClose ? o.previousClose : o.chart.previousClose;
    if (!previous) {
        l->addWidget(ui::styledText(o.priceText, 26, 700, scheme.onSurface, 1));
        l->addWidget(changeRow(15));
    } else {
        auto* block = new QWidget;
        auto* br = ui::hbox(block, 8);
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 2);
        lc->addWidget(ui::styledText(QStringLiteral("Previous Close"), 12, 600, scheme.onSurfaceVariant, 1));
        lc->addWidget(ui::styledText(num_format::toCurrency(previous), 24, 700, scheme.onSurface, 1));
        br->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 2);
        rc->addWidget(ui::styledText(QStringLiteral("After-hours"), 12, 600, scheme.onSurfaceVariant, 1,
                                     Qt::AlignRight));
        rc->addWidget(ui::styledText(o.chart.price ? num_format::toCurrency(o.chart.price) : o.priceText, 24,
                                     700, scheme.onSurface, 1, Qt::AlignRight));
        auto* change = changeRow(12);
        // The cast holds because changeRow lays its widget out with ui::hbox. The 0 is a position,
        // ahead of the text.
        static_cast<QHBoxLayout*>(change->layout())->insertStretch(0);
        rc->addWidget(change);
        br->addWidget(right, 1);
        l->addWidget(block);
    }
    l->addWidget(makeStockPlot(o.chart, o.selectedRange, o.embedded));
    return outer;
}

}  // namespace tovik::gpt_stock
