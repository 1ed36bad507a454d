#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"

#include "features/gpt_stock/domain/stock_number.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"

#include <QGridLayout>
#include <QScrollArea>

namespace tovik::gpt_stock {
namespace {

using namespace num_format;

QString orDash(const QString& s) {
    return s.isEmpty() ? QStringLiteral("-") : s;
}

StockNum ratio(const GptStockDetailsState& s, const char* key) {
    if (!s.financials) return std::nullopt;
    const Json* v = json::member(s.financials->ratioValues, key);
    return v ? stockNum(*v) : std::nullopt;
}

QWidget* chip(const QString& text) {
    auto* c = new StockPanel(StockPanel::Style{
        .fill = appScheme().surfaceContainerLow, .border = QColor(Qt::transparent), .radius = 10});
    row(c, 0, QMargins(8, 3, 8, 3))->addWidget(stockText(text, 11, 500, appScheme().onSurfaceVariant, 1));
    return c;
}

QWidget* wrapRow(const QList<QWidget*>& items, int spacing = 8) {
    auto* w = new QWidget;
    auto* r = row(w, spacing);
    for (QWidget* i : items) r->addWidget(i);
    r->addStretch();
    return w;
}

QWidget* header(const std::optional<StockProfile>& p) {
    auto* w = new QWidget;
    auto* r = row(w, 14);
    auto* logo = new StockPanel(StockPanel::Style{
        .fill = appScheme().surfaceContainerHighest, .border = QColor(Qt::transparent), .radius = 14});
    logo->setFixedSize(72, 72);
    auto* ll = column(logo);
    ll->addWidget(
        new StockIconView(ui::TovikIcon::material(glyph::business), 30, appScheme().onSurfaceVariant), 0,
        Qt::AlignCenter);
    r->addWidget(logo, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* c = column(texts, 4);
    QList<QWidget*> top{
        stockText(p ? orDash(p->symbol) : QStringLiteral("-"), 20, 600, appScheme().onSurface, 1)};
    if (p && !p->exchange.isEmpty()) {
        auto* ex = new StockPanel(StockPanel::Style{.fill = QColor(Qt::transparent), .radius = 8});
        row(ex, 0, QMargins(8, 2, 8, 2))
            ->addWidget(stockText(p->exchange, 11, 500, appScheme().onSurfaceVariant, 1));
        top << ex;
    }
    c->addWidget(wrapRow(top));
    c->addWidget(
        stockText(p ? p->companyName : QStringLiteral("Stock details"), 15, 500, appScheme().onSurface, 2));
    if (p) {
        QStringList parts;
        for (const QString& x : {p->industry, p->sector})
            if (!x.trimmed().isEmpty()) parts << x;
        if (!parts.isEmpty())
            c->addWidget(
                stockText(parts.join(QStringLiteral(" • ")), 13, 400, appScheme().onSurfaceVariant, 2));
    }
    r->addWidget(texts, 1);
    return w;
}

QWidget* timeline(const QList<StockTimelineEntry>& entries, bool loading) {
    auto* w = new QWidget;
    auto* c = column(w, 10);
    if (loading) {
        for (int i = 0; i < 3; ++i)
            c->addWidget(
                wrapRow({gptStockShimmer(14, 14, 7), gptStockShimmer(90, 14), gptStockShimmer(160, 28, 8)}));
        return w;
    }
    if (entries.isEmpty()) {
        c->addWidget(stockText(QStringLiteral("No data available"), 14, 400, appScheme().onSurfaceVariant, 0,
                               Qt::AlignCenter));
        return w;
    }
    for (int i = 0; i < entries.size(); ++i) {
        auto* line = new QWidget;
        auto* r = row(line, 10);
        auto* dot = new StockPanel(StockPanel::Style{.fill = i == 0 ? kTimelineBlue : appScheme().surface,
                                                     .border = i == 0 ? kTimelineBlue : appScheme().outline,
                                                     .radius = 7});
        dot->setFixedSize(14, 14);
        r->addWidget(dot, 0, Qt::AlignTop);
        auto* right = new QWidget;
        auto* rc = column(right, 6);
        rc->addWidget(stockText(entries[i].date, 14, 600, appScheme().onSurface, 1));
        auto* box = new StockPanel(StockPanel::Style{.fill = appScheme().surface, .radius = 10});
        row(box, 0, QMargins(12, 8, 12, 8))
            ->addWidget(stockText(entries[i].value, 14, 500, appScheme().onSurface, 1));
        rc->addWidget(box);
        r->addWidget(right, 1);
        line->setObjectName(QStringLiteral("stock-timeline-entry"));
        c->addWidget(line);
    }
    return w;
}

QWidget* peers(const QList<StockPeer>& list, bool loading) {
    auto* w = new QWidget;
    auto* c = column(w, 10);
    if (loading) {
        for (int i = 0; i < 3; ++i) c->addWidget(gptStockShimmer(0, 72, 12));
        return w;
    }
    if (list.isEmpty()) {
        c->addWidget(stockText(QStringLiteral("No peer comparison data available."), 14, 400,
                               appScheme().onSurfaceVariant, 0, Qt::AlignCenter));
        return w;
    }
    for (const StockPeer& p : list) {
        const bool negative = p.change.value_or(0) < 0 || p.changesPercentage.value_or(0) < 0;
        const QColor colour = negative ? kDownRed : kUpGreen;
        auto* card = new StockPanel(StockPanel::Style{.radius = 14});
        card->setObjectName(QStringLiteral("stock-peer"));
        auto* cl = column(card, 8, QMargins(14, 12, 14, 12));
        auto* top = new QWidget;
        auto* tr = row(top, 8);
        auto* left = new QWidget;
        auto* lc = column(left, 2);
        lc->addWidget(stockText(p.symbol, 15, 600, appScheme().onSurface, 1));
        lc->addWidget(stockText(orDash(p.companyName), 12, 400, appScheme().onSurfaceVariant, 2));
        tr->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rc = column(right, 2);
        rc->addWidget(stockText(p.price ? toCurrency(p.price) : QString(), 15, 600, appScheme().onSurface, 1,
                                Qt::AlignRight));
        const QString change =
            (p.change ? QString::number(*p.change, 'f', 2) : QStringLiteral("-")) + QStringLiteral(" (") +
            (negative ? QString() : QStringLiteral("+")) +
            (p.changesPercentage ? QString::number(*p.changesPercentage, 'f', 2) : QStringLiteral("0.0")) +
            QStringLiteral("%)");
        auto* ch = wrapRow(
            {new StockIconView(ui::TovikIcon::material(negative ? glyph::trendingDown : glyph::trendingUp),
                               18, colour),
             stockText(change, 12, 600, colour, 1)},
            4);
        rc->addWidget(ch);
        tr->addWidget(right);
        cl->addWidget(top);
        const QString roe =
            p.roe ? (*p.roe >= 0 ? QStringLiteral("+") : QString()) + QString::number(*p.roe, 'f', 2) + u'%'
                  : QStringLiteral("-");
        cl->addWidget(wrapRow({chip(QStringLiteral("P/E: ") + compact(p.pe)),
                               chip(QStringLiteral("Market Cap: ") + compact(p.marketCap)),
                               chip(QStringLiteral("ROE: ") + roe)}));
        c->addWidget(card);
    }
    return w;
}

QWidget* sidePadded(QWidget* child, bool compact) {
    if (!compact) return child;
    auto* w = new QWidget;
    row(w, 0, QMargins(24, 0, 24, 0))->addWidget(child);
    return w;
}

QWidget* moverCard(const StockQuote& q) {
    const double pct = q.changePercentage.value_or(0);
    const bool up = !std::signbit(pct);
    const QColor colour = up ? kUpGreen : kDownRed;
    auto* body = new QWidget;
    auto* c = column(body, 4);
    auto* top = new QWidget;
    auto* tr = row(top, 6);
    auto* badge = new StockPanel(StockPanel::Style{.fill =
                                                       [&] {
                                                           QColor t = up ? kLightGreen : kLightRed;
                                                           t.setAlphaF(0.2);
                                                           return t;
                                                       }(),
                                                   .border = QColor(Qt::transparent),
                                                   .radius = 10.5});
    badge->setFixedSize(21, 21);
    column(badge)->addWidget(
        new StockIconView(ui::TovikIcon::material(up ? glyph::trendingUp : glyph::trendingDown), 12, colour),
        0, Qt::AlignCenter);
    tr->addWidget(badge);
    tr->addWidget(stockText(q.symbol, 14, 600, appScheme().onSurface, 1), 1);
    tr->addWidget(stockText((up ? QStringLiteral("+") : QString()) + QString::number(pct, 'f', 2) + u'%', 13,
                            600, colour, 1));
    c->addWidget(top);
    c->addWidget(stockText(q.name, 12, 400, appScheme().onSurfaceVariant, 1));
    auto* card = new GptStockCard(
        body, [] {}, QMargins(10, 10, 10, 10));
    card->setObjectName(QStringLiteral("stock-mover"));
    card->setFixedWidth(220);
    return card;
}

QWidget* moverRow(const QList<StockQuote>& quotes) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* strip = new QWidget;
    auto* r = row(strip, 12, QMargins(0, 0, 0, 4));
    for (int i = 0; i < quotes.size() && i < 3; ++i) r->addWidget(moverCard(quotes[i]));
    r->addStretch();
    scroll->setWidget(strip);
    scroll->setFixedHeight(strip->sizeHint().height() + 8);
    return scroll;
}

}  // namespace

StockChart gptStockOverviewChart(const GptStockDetailsState& s) {
    if (s.chart) return *s.chart;
    StockChart c;
    c.symbol = s.symbol;
    c.range = s.chartRange;
    c.values = s.chartValues;
    const std::optional<StockProfile>& p = s.profile;
    c.price = s.chartPrice ? s.chartPrice : (p ? p->price : std::nullopt);
    if (s.chartChange)
        c.change = s.chartChange;
    else if (p && p->price && p->changePercentage)
        c.change = *p->price * *p->changePercentage / 100.0;
    c.changePercentage =
        s.chartChangePercent ? s.chartChangePercent : (p ? p->changePercentage : std::nullopt);
    c.exchange = p ? p->exchange : QString();
    return c;
}

double gptStockCurrentPrice(const GptStockDetailsState& s) {
    if (s.profile && s.profile->price) return *s.profile->price;
    if (s.chartPrice) return *s.chartPrice;
    if (s.chart && s.chart->price) return *s.chart->price;
    return 0;
}

QWidget* gptStockOverviewTab(const GptStockDetailsState& s, bool inCard,
                             std::function<void(const QString&)> onRangeChanged) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-overview-tab"));
    const int side = inCard ? 16 : 24;
    auto* c = column(w, 16, QMargins(side, 16, side, 16));
    c->addWidget(header(s.profile));
    const StockChart chart = gptStockOverviewChart(s);
    const std::optional<StockChart>& shown = s.chart;
    GptStockGraphOptions g;
    g.chart = chart;
    g.title = QStringLiteral("Market Snapshot");
    g.selectedRange = s.chartRange;
    g.onRangeChanged = std::move(onRangeChanged);
    g.priceText =
        toCommaSeparated(chart.price ? chart.price : (s.profile ? s.profile->price : StockNum(0.0)));
    g.previousClose = chart.previousClose;
    g.isLoading = s.chartLoading;
    c->addWidget(gptStockGraphWidget(g));

    const auto range = [](StockNum lo, StockNum hi) {
        return lo && hi ? toCurrency(lo) + QStringLiteral(" - ") + toCurrency(hi) : QStringLiteral("-");
    };
    const QString prev = chart.previousClose ? toCurrency(chart.previousClose)
                                             : (s.profile && s.profile->price ? toCurrency(s.profile->price)
                                                                              : QStringLiteral("-"));
    const StockNum cap =
        chart.marketCap ? chart.marketCap : (s.profile ? s.profile->marketCap : std::nullopt);
    const StockNum pe = ratio(s, "priceToEarningsRatio"), dividend = ratio(s, "dividendYield"),
                   eps = ratio(s, "netIncomePerShare");
    (void)shown;
    c->addWidget(gptStockSectionCard(
        QStringLiteral("Statistics"), QString(),
        gptStockInfoBlock({{"Prev Close", prev},
                           {"Market Cap", cap ? u'$' + compact(cap) : QStringLiteral("-")},
                           {"Open", toCurrency(chart.open)},
                           {"P/E Ratio", compact(pe)},
                           {"Day Range", range(chart.dayLow, chart.dayHigh)},
                           {"Dividend Yield", dividend ? toPercent(*dividend) : QStringLiteral("-")},
                           {"52W Range", range(chart.yearLow, chart.yearHigh)},
                           {"EPS", toCurrency(eps)},
                           {"Volume", compact(chart.volume)}})));
    c->addWidget(gptStockSectionCard(
        QString(), QString(), timeline(s.timelineEntries, s.overviewLoading && s.timelineEntries.isEmpty())));
    const QString who = s.profile && !s.profile->symbol.isEmpty() ? s.profile->symbol : s.symbol;
    c->addWidget(
        gptStockSectionCard(QStringLiteral("Peer Comparison"),
                            QStringLiteral("Compare ") + who + QStringLiteral(" with similar companies"),
                            peers(s.peers, s.overviewLoading && s.peers.isEmpty())));
    if (!inCard) c->addWidget(gptStockCompanyAboutSection(s.profile));
    return w;
}

QWidget* gptStockGainersLosersSection(const QList<StockQuote>& gainers, const QList<StockQuote>& losers,
                                      bool isLoading, bool compact) {
    if (!isLoading && gainers.isEmpty() && losers.isEmpty()) return new QWidget;
    auto* card = new StockPanel(StockPanel::Style{.radius = 20});
    card->setObjectName(QStringLiteral("stock-gainers-losers"));
    auto* c = column(card, 10, QMargins(16, 16, 16, 16));
    if (isLoading) {
        c->addWidget(gptStockShimmer(180, 18));
        c->addWidget(gptStockShimmer(260, 12));
        c->addWidget(gptStockShimmer(90, 12));
        c->addWidget(wrapRow(
            {gptStockShimmer(189, 75, 12), gptStockShimmer(189, 75, 12), gptStockShimmer(189, 75, 12)}, 12));
        return sidePadded(card, compact);
    }
    c->addWidget(stockText(QStringLiteral("Stock Gainers & Losers"), 16, 700, appScheme().onSurface));
    c->addWidget(stockText(QStringLiteral("Stock with the largest-post and pre-market gains and losses"), 13,
                           400, appScheme().onSurfaceVariant));
    if (!gainers.isEmpty()) {
        c->addWidget(stockText(QStringLiteral("Market Gainers"), 14, 600, kUpGreen));
        c->addWidget(moverRow(gainers));
    }
    if (!losers.isEmpty()) {
        c->addWidget(stockText(QStringLiteral("Market Losers"), 14, 600, kDownRed));
        c->addWidget(moverRow(losers));
    }
    return sidePadded(card, compact);
}

QWidget* gptStockCompanyDetailsSection(const std::optional<StockProfile>& p, bool compact) {
    auto* card = new StockPanel(StockPanel::Style{.radius = 20});
    card->setObjectName(QStringLiteral("stock-company-details"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(10);
    QString ipo = QStringLiteral("-");
    if (p && !p->ipoDate.isEmpty()) {
        const auto d = text::parseIso8601(p->ipoDate);
        ipo = d ? date_format::formatDateToMMMddyyyy(*d) : p->ipoDate;
    }
    const auto v = [&](const QString StockProfile::*field) { return p ? (*p).*field : QStringLiteral("-"); };
    const QList<std::pair<QString, QString>> rows{
        {"Symbol", v(&StockProfile::symbol)},   {"IPO Date", p ? ipo : QStringLiteral("-")},
        {"CEO", v(&StockProfile::ceo)},         {"Fulltime Employees", v(&StockProfile::fullTimeEmployees)},
        {"Sector", v(&StockProfile::sector)},   {"Industry", v(&StockProfile::industry)},
        {"Country", v(&StockProfile::country)}, {"Exchange", v(&StockProfile::exchange)}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(stockText(rows[i].first, 13, 400, appScheme().onSurfaceVariant, 1), i, 0);
        grid->addWidget(stockText(rows[i].second, 13, 600, appScheme().onSurface, 2, Qt::AlignRight), i, 1);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return sidePadded(card, compact);
}

QWidget* gptStockCompanyAboutSection(const std::optional<StockProfile>& p) {
    const QString name =
        !p ? QStringLiteral("Company") : (!p->companyName.isEmpty() ? p->companyName : p->symbol);
    const QString text = p && !p->description.isEmpty()
                             ? p->description
                             : QStringLiteral("Company description is not available right now.");
    auto* body = stockText(text, 14, 400, appScheme().onSurfaceVariant);
    QWidget* card = gptStockSectionCard(QStringLiteral("About ") + name, QString(), body);
    card->setObjectName(QStringLiteral("stock-company-about"));
    return card;
}

QWidget* gptStockRelatedPredictionsSection(const QList<PredictionQuestion>& predictions, bool isLoading,
                                           bool compact) {
    if (!isLoading && predictions.isEmpty()) return new QWidget;
    auto* card = new StockPanel(StockPanel::Style{.radius = 20});
    card->setObjectName(QStringLiteral("stock-related-predictions"));
    auto* c = column(card, 10, QMargins(16, 16, 16, 16));
    c->addWidget(stockText(QStringLiteral("Related Prediction Markets"), 16, 700, appScheme().onSurface));
    if (isLoading) {
        c->addWidget(gptStockShimmer(0, 48, 10));
        c->addWidget(gptStockShimmer(0, 48, 10));
    }
    for (int i = 0; !isLoading && i < predictions.size() && i < 4; ++i) {
        if (i > 0) {
            auto* line = new QWidget;
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: %1;").arg(appScheme().outlineVariant.name()));
            c->addWidget(line);
        }
        c->addWidget(stockText(predictions[i].question, 14, 600, appScheme().onSurface));
        for (const PredictionOption& o : predictions[i].options) {
            auto* r = new QWidget;
            auto* rl = row(r, 8);
            rl->addWidget(stockText(o.label, 13, 400, appScheme().onSurfaceVariant, 1), 1);
            rl->addWidget(
                stockText(QString::number(o.probability) + u'%', 13, 600, appScheme().onSurface, 1));
            c->addWidget(r);
        }
    }
    return sidePadded(card, compact);
}

}  // namespace tovik::gpt_stock
