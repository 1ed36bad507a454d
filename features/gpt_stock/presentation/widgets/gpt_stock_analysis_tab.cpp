#include "features/gpt_stock/presentation/widgets/gpt_stock_analysis_tab.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"
#include "platform/paint/smooth_painter.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace tovik::gpt_stock {
namespace {

// In pixels. The strip has to stay at least as high as a marker: with 22 and 14 the marker starts
// 4 from the top and leaves 4 below.
constexpr int kMarkerSize = 14;
constexpr int kStripHeight = 22;

QColor mutedColor() {
    return ui::schemeOf(nullptr).onSurfaceVariant;
}

// The strip under the four values: the gradient bar with the price marker and, above it, the
// average marker. Markers are children so that they stay where the layout puts the strip.
class TargetBar : public QWidget {
  public:
    // Both positions are expected in the range -1 to 1 that gptStockTargetPosition returns;
    // place() does not clamp them. The average marker is created second, so it lies on top where
    // the two overlap.
    TargetBar(double pricePosition, double averagePosition, const QColor& averageColor)
        : _pricePosition(pricePosition), _averagePosition(averagePosition) {
        setObjectName(QStringLiteral("stock-target-bar"));
        setFixedHeight(kStripHeight);
        setMinimumWidth(kMarkerSize);
        _price = new GptStockTargetMarker(mutedColor(), this);
        _price->setObjectName(QStringLiteral("stock-target-price-marker"));
        _average = new GptStockTargetMarker(averageColor, this);
        _average->setObjectName(QStringLiteral("stock-target-average-marker"));
        place();
    }

  protected:
    // The markers are in no layout, so they have to be moved by hand whenever the width changes.
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override {
        paint::SmoothPainter p(this);
        // The bar is 4 high in the middle of the strip: (22 - 4) / 2 puts it at 9, level with the
        // centres of the markers. The radius of 2 below is half its height, which rounds the ends
        // fully.
        const QRectF bar(0, (height() - 4) / 2.0, width(), 4);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        // Runs from the colour of the low target to that of the high one, matching the dots beside
        // those two values.
        g.setColorAt(0, core::tokens::color::trendDownLight);
        g.setColorAt(0.5, gptStockTrackColor(this));
        g.setColorAt(1, core::tokens::color::trendUp);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, 2, 2);
    }

  private:
    // -1 puts a marker's left edge on the bar's left end, 1 its right edge on the right end.
    void place() {
        // The way a marker's left edge can go. At a width of 214 it is 200, so position 0.2 gives
        // 200 * 1.2 / 2 = 120, and the marker's centre lies at 127. The max keeps it from going
        // negative on a strip narrower than a marker.
        const int travel = std::max(0, width() - kMarkerSize);
        const int top = (kStripHeight - kMarkerSize) / 2;
        _price->move(qRound(travel * (_pricePosition + 1) / 2), top);
        _average->move(qRound(travel * (_averagePosition + 1) / 2), top);
    }

    double _pricePosition, _averagePosition;
    GptStockTargetMarker* _price;
    GptStockTargetMarker* _average;
};

// The value on one line, under it the dot in `color` and the label, both cut rather than wrapped.
QWidget* targetValueItem(const QString& label, const QString& value, const QColor& color) {
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("stock-target-item"));
    // Ignored: the four share the row equally whatever their texts ask for.
    item->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* c = ui::vbox(item, 6);
    auto* v = ui::styledText(value, 16, 700, ui::schemeOf(nullptr).onSurface, 1);
    v->setObjectName(QStringLiteral("stock-target-value"));
    c->addWidget(v);
    auto* line = new QWidget;
    auto* r = ui::hbox(line, 6);
    r->addWidget(ui::TovikPanel::disc(10, color), 0, Qt::AlignVCenter);
    auto* l = ui::styledText(label, 12, 600, ui::schemeOf(nullptr).onSurface, 1);
    l->setObjectName(QStringLiteral("stock-target-label"));
    // The label gets the width left after the dot and is held to one line, so a long one can't
    // make its item taller than its neighbours.
    r->addWidget(l, 1);
    c->addWidget(line);
    return item;
}

QWidget* analysisHeading(const QString& text) {
    return ui::styledText(text, 16, 700, ui::schemeOf(nullptr).onSurface);
}

// Expects plain numbers, with 0 for a missing target. averageColor goes to both the dot beside the
// average and its marker on the bar, which ties the two together.
QWidget* targetsCard(double low, double price, double average, double high, const QColor& averageColor) {
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 14);
    c->addWidget(analysisHeading(QStringLiteral("Analyst 52W Price Targets")));
    auto* values = new QWidget;
    auto* r = ui::hbox(values, 8);
    using num_format::toCurrency;
    r->addWidget(targetValueItem(QStringLiteral("Low"), toCurrency(low), core::tokens::color::trendDownLight),
                 1);
    r->addWidget(targetValueItem(QStringLiteral("Current"), toCurrency(price), mutedColor()), 1);
    r->addWidget(targetValueItem(QStringLiteral("Average"), toCurrency(average), averageColor), 1);
    r->addWidget(targetValueItem(QStringLiteral("High"), toCurrency(high), core::tokens::color::trendUp), 1);
    c->addWidget(values);
    auto* strip = new QWidget;
    // Without an average its marker takes the price's position and covers the price marker, rather
    // than dropping to the left end as a 0 would. Note that gptStockTargetPosition takes the high
    // before the low.
    ui::vbox(strip, 0, QMargins(7, 0, 7, 0))
        ->addWidget(new TargetBar(gptStockTargetPosition(high, low, price),
                                  gptStockTargetPosition(high, low, average > 0 ? average : price),
                                  averageColor));
    c->addWidget(strip);
    auto* card = new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("stock-targets-card"));
    return card;
}

QWidget* reportRow(const AnalysisReport& report) {
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 2);
    c->addWidget(ui::styledText(report.title, 14, 700, ui::schemeOf(nullptr).onSurface, 2));
    c->addWidget(ui::styledText(QStringLiteral("By ") + report.publisher, 12, 400, mutedColor(), 1));
    // Watches the row without owning it: the card's handler keeps this pointer, and it reads null
    // once the row's body is deleted.
    const QPointer<QWidget> context(body);
    auto* card = new GptStockCard(
        body,
        [context, url = report.url, title = report.title] {
            // Blank or non-web addresses do nothing: only http and https reach the in-app page.
            const QString address = url.trimmed();
            // The check runs on the trimmed address, and that same trimmed text is what gets
            // opened.
            if (!gptStockWebAddress(address)) return;
            ui::AppWebViewPage::open(context, address,
                                     title.isEmpty() ? QStringLiteral("Morningstar Report") : title);
        },
        QMargins(10, 8, 10, 8));
    // A plain row in its card; the pressed look alone shows the tap.
    card->setStyle(ui::TovikPanel::Style{
        .fill = Qt::transparent, .border = Qt::transparent, .radius = core::tokens::radius::lg});
    card->setObjectName(QStringLiteral("stock-report-row"));
    card->setAccessibleName(report.title);
    return card;
}

QWidget* reportsCard(const QList<AnalysisReport>& reports) {
    auto* body = new QWidget;
    auto* c = ui::vbox(body, 6);
    c->addWidget(analysisHeading(QStringLiteral("Morningstar Research Reports")));
    // The card and its heading stay when there are no reports; one line of text takes the place of
    // the rows.
    if (reports.isEmpty()) {
        auto* none =
            ui::styledText(QStringLiteral("No research reports available right now."), 14, 600, mutedColor());
        none->setObjectName(QStringLiteral("stock-reports-empty"));
        c->addWidget(none);
    }
    for (const AnalysisReport& r : reports) c->addWidget(reportRow(r));
    auto* card = new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
    card->setObjectName(QStringLiteral("stock-reports-card"));
    return card;
}

QWidget* shimmerCard(QWidget* body) {
    return new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
}

// Follows the shape of the loaded tab, a targets card above a reports card with the same spacing
// of 16, so a change to the real cards should be repeated here.
QWidget* loadingCards() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-analysis-loading"));
    auto* c = ui::vbox(w, 16);

    auto* targets = new QWidget;
    auto* t = ui::vbox(targets, 14);
    t->addWidget(shimmer::shimmerBox(180, 18));
    auto* blocks = new QWidget;
    auto* b = ui::hbox(blocks, 8);
    for (int i = 0; i < 4; ++i) {
        auto* block = new QWidget;
        // The same policy as in targetValueItem, so the four blocks share the width equally as the
        // real values do.
        block->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* bc = ui::vbox(block, 6);
        bc->addWidget(shimmer::shimmerBox(36, 10));
        bc->addWidget(shimmer::shimmerBox(0, 16));
        b->addWidget(block, 1);
    }
    t->addWidget(blocks);
    t->addWidget(shimmer::shimmerBox(0, 6, 3));
    c->addWidget(shimmerCard(targets));

    auto* reports = new QWidget;
    auto* r = ui::vbox(reports, 12);
    r->addWidget(shimmer::shimmerBox(200, 18));
    for (int i = 0; i < 3; ++i) {
        auto* entry = new QWidget;
        auto* ec = ui::vbox(entry, 6);
        ec->addWidget(shimmer::shimmerBox(0, 14));
        ec->addWidget(shimmer::shimmerBox(120, 10));
        r->addWidget(entry);
    }
    c->addWidget(shimmerCard(reports));
    return w;
}

}  // namespace

// Takes the share of the way from low to high and stretches it from 0..1 to -1..1. With low 100
// and high 200, a value of 150 gives 0.5 and so 0, while 250 gives 1.5, is clamped to 1 and stays
// at the right end. When low and high are both 100, a value of 50 is measured as 50 / 100 and also
// lands on 0. The first branch needs high above low, so it never divides by zero.
double gptStockTargetPosition(double high, double low, double value) {
    double t = 0;
    if (high > low)
        t = (value - low) / (high - low);
    else if (value <= 0)
        return -1;
    else
        t = high > 0 ? value / high : 1;
    return 2 * std::clamp(t, 0.0, 1.0) - 1;
}

QColor gptStockAverageColor(std::optional<double> average, double price, std::optional<double> high) {
    // With no average the target equals the price, so the last comparison can't come out red.
    const double target = average.value_or(price);
    // Tested before the price, so reaching the high wins: an average of 120 with a high of 120 is
    // green even at a price of 130. With a high of 150 the same average falls through and is red.
    if (high && *high > 0 && target >= *high) return core::tokens::color::trendUp;
    return target < price ? core::tokens::color::trendDownLight : core::tokens::color::trendUp;
}

GptStockTargetMarker::GptStockTargetMarker(QColor color, QWidget* parent)
    : QWidget(parent), _color(std::move(color)) {
    setFixedSize(kMarkerSize, kMarkerSize);
}

void GptStockTargetMarker::paintEvent(QPaintEvent*) {
    paint::SmoothPainter p(this);
    p.setPen(QPen(_color, 2));
    p.setBrush(ui::schemeOf(this).background);
    // The pen is 2 wide and drawn half on each side of the outline, so insetting by 1 keeps the
    // ring whole inside the widget; without it the outer half would be cut off at the edges.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// Returns a new widget without a parent, for the caller to place. While isLoading is set, the
// analysis and the price are not looked at, even if they are present.
QWidget* gptStockAnalysisTabContent(const std::optional<StockAnalysis>& analysis, double currentPrice,
                                    bool isLoading, bool inCard) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-analysis-tab"));
    const int side = inCard ? 16 : 24;
    auto* c = ui::vbox(w, 16, QMargins(side, 16, side, 16));
    if (isLoading) {
        c->addWidget(loadingCards());
        c->addStretch(1);
        return w;
    }
    // A missing analysis is handled as a default record, so the code below needs no separate
    // branch for it.
    const StockAnalysis a = analysis.value_or(StockAnalysis{});
    // A page price of 0 or less counts as unknown; then the record's price is used, and 0 if that
    // is missing too.
    const double price = currentPrice > 0 ? currentPrice : a.currentPrice.value_or(0);
    const double low = a.targetLow.value_or(0);
    const double average = a.targetConsensus.value_or(0);
    const double high = a.targetHigh.value_or(0);
    // Turns the 0 that stands for a missing figure back into an empty optional, because
    // gptStockAverageColor treats the two differently. With no average and a price of 50, passing
    // 0 would compare 0 with 50 and give red; the empty optional falls back to the price and gives
    // green.
    const auto present = [](double v) { return v > 0 ? std::optional<double>(v) : std::nullopt; };
    const QColor averageColor = gptStockAverageColor(present(average), price, present(high));
    c->addWidget(targetsCard(low, price, average, high, averageColor));
    c->addWidget(reportsCard(a.reports));
    c->addStretch(1);  // a tall window leaves room below, not inside the cards
    return w;
}

}  // namespace tovik::gpt_stock
