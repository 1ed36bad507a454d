/*
 * Builds the sections of the stock details page from a state snapshot: the overview tab, the
 * movers, the company details, the description and the prediction markets. Each public function
 * returns a fresh widget tree without a parent and keeps no link to the state, so new data means
 * building the section again. Most of the work is choosing what to show when data is partial:
 * loading placeholders, fallbacks from chart to profile, dashes, or an empty widget for a whole
 * section. The small helpers at the top make the rows, chips and paddings that the sections share.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_details_sections.h"

#include "features/gpt_stock/domain/stock_number.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_mover_cards.h"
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

// Gives nothing in three cases alike: no financials loaded, no such key, or a value that stockNum
// cannot read. The callers then need a single check.
StockNum ratio(const GptStockDetailsState& s, const char* key) {
    if (!s.financials) return std::nullopt;
    const Json* v = json::member(s.financials->ratioValues, key);
    return v ? stockNum(*v) : std::nullopt;
}

QWidget* chip(const QString& text) {
    auto* c = new ui::TovikPanel(ui::TovikPanel::Style{.fill = ui::schemeOf(nullptr).surfaceContainerLow,
                                                       .border = QColor(Qt::transparent),
                                                       .radius = core::tokens::radius::chip});
    ui::hbox(c, 0, QMargins(8, 3, 8, 3))
        ->addWidget(ui::styledText(text, 11, 500, ui::schemeOf(nullptr).onSurfaceVariant, 1));
    return c;
}

// One line that does not break, however many items it holds. The stretch at the end takes the
// spare width, so the items stay together on the left.
QWidget* wrapRow(const QList<QWidget*>& items, int spacing = 8) {
    auto* w = new QWidget;
    auto* r = ui::hbox(w, spacing);
    for (QWidget* i : items) r->addWidget(i);
    r->addStretch();
    return w;
}

// Works without a profile too: the symbol becomes a dash, the name becomes "Stock details", and
// the exchange and industry lines are left out.
QWidget* header(const std::optional<StockProfile>& p) {
    auto* w = new QWidget;
    auto* r = ui::hbox(w, 14);
    // The company's picture when the profile has one, else the business glyph on its tile.
    QWidget* logo = home_parts::webImage(p ? p->image : QString(), 72, 72, core::tokens::radius::card,
                                         ui::MaterialIcons::business, 30);
    logo->setObjectName(QStringLiteral("stock-details-logo"));
    r->addWidget(logo, 0, Qt::AlignTop);
    auto* texts = new QWidget;
    auto* c = ui::vbox(texts, 4);
    QList<QWidget*> top{ui::styledText(p ? orDash(p->symbol) : QStringLiteral("-"), 20, 600,
                                       ui::schemeOf(nullptr).onSurface, 1)};
    if (p && !p->exchange.isEmpty()) {
        auto* ex = new ui::TovikPanel(
            ui::TovikPanel::Style{.fill = QColor(Qt::transparent), .radius = core::tokens::radius::md});
        ui::hbox(ex, 0, QMargins(8, 2, 8, 2))
            ->addWidget(ui::styledText(p->exchange, 11, 500, ui::schemeOf(nullptr).onSurfaceVariant, 1));
        top << ex;
    }
    c->addWidget(wrapRow(top));
    c->addWidget(ui::styledText(p ? p->companyName : QStringLiteral("Stock details"), 15, 500,
                                ui::schemeOf(nullptr).onSurface, 2));
    if (p) {
        QStringList parts;
        // Blank parts are dropped before joining, so no bullet stands alone: Software and
        // Technology give "Software • Technology", while Software with an empty sector gives just
        // "Software".
        for (const QString& x : {p->industry, p->sector})
            if (!x.trimmed().isEmpty()) parts << x;
        if (!parts.isEmpty())
            c->addWidget(ui::styledText(parts.join(QStringLiteral(" • ")), 13, 400,
                                        ui::schemeOf(nullptr).onSurfaceVariant, 2));
    }
    r->addWidget(texts, 1);
    return w;
}

// Shows one of three things: placeholders, a line saying there is no data, or the entries.
// `loading` wins over entries, so the caller passes it only when it has none to show.
QWidget* timeline(const QList<StockTimelineEntry>& entries, bool loading) {
    auto* w = new QWidget;
    auto* c = ui::vbox(w, 10);
    if (loading) {
        for (int i = 0; i < 3; ++i)
            c->addWidget(wrapRow({shimmer::shimmerBox(14, 14, 7), shimmer::shimmerBox(90, 14),
                                  shimmer::shimmerBox(160, 28, 8)}));
        return w;
    }
    if (entries.isEmpty()) {
        c->addWidget(ui::styledText(QStringLiteral("No data available"), 14, 400,
                                    ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter));
        return w;
    }
    for (int i = 0; i < entries.size(); ++i) {
        auto* line = new QWidget;
        auto* r = ui::hbox(line, 10);
        // The first entry gets a filled dot and the others a hollow one, by position alone; the
        // dates are not compared, so the list must arrive in the order it is to be shown. A radius
        // of 7 on a square of 14 makes a circle.
        auto* dot = new ui::TovikPanel(ui::TovikPanel::Style{
            .fill = i == 0 ? core::tokens::color::timeline : ui::schemeOf(nullptr).surface,
            .border = i == 0 ? core::tokens::color::timeline : ui::schemeOf(nullptr).outline,
            .radius = 7});
        dot->setFixedSize(14, 14);
        // The rail: the dot and a line 2 wide and 88 high under it, 18 wide in all.
        auto* rail = new QWidget;
        rail->setFixedWidth(18);
        auto* rl = ui::vbox(rail, 0);
        rl->addWidget(dot, 0, Qt::AlignHCenter);
        auto* stem = new ui::TovikPanel(ui::TovikPanel::Style{
            .fill = ui::schemeOf(nullptr).outlineVariant, .border = QColor(Qt::transparent), .radius = 1});
        // The stem has a fixed height and does not follow the text beside it. The last entry has
        // one as well.
        stem->setFixedSize(2, 88);
        stem->setObjectName(QStringLiteral("stock-timeline-line"));
        rl->addWidget(stem, 0, Qt::AlignHCenter);
        r->addWidget(rail, 0, Qt::AlignTop);
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 6);
        rc->addWidget(ui::styledText(entries[i].date, 14, 600, ui::schemeOf(nullptr).onSurface, 1));
        auto* box = new ui::TovikPanel(ui::TovikPanel::Style{.fill = ui::schemeOf(nullptr).surface,
                                                             .radius = core::tokens::radius::chip});
        ui::hbox(box, 0, QMargins(12, 8, 12, 8))
            ->addWidget(ui::styledText(entries[i].value, 14, 500, ui::schemeOf(nullptr).onSurface, 1));
        rc->addWidget(box);
        r->addWidget(right, 1);
        line->setObjectName(QStringLiteral("stock-timeline-entry"));
        c->addWidget(line);
    }
    return w;
}

// The same three states as the timeline, with loading checked first. Each peer becomes a card with
// its name and price above a row of three chips.
QWidget* peers(const QList<StockPeer>& list, bool loading) {
    auto* w = new QWidget;
    auto* c = ui::vbox(w, 10);
    if (loading) {
        for (int i = 0; i < 3; ++i) c->addWidget(shimmer::shimmerBox(0, 72, 12));
        return w;
    }
    if (list.isEmpty()) {
        c->addWidget(ui::styledText(QStringLiteral("No peer comparison data available."), 14, 400,
                                    ui::schemeOf(nullptr).onSurfaceVariant, 0, Qt::AlignCenter));
        return w;
    }
    for (const StockPeer& p : list) {
        // One negative figure is enough to turn the peer red, and a missing one counts as 0. A
        // missing change with -1.2 percent is red; with both missing the peer is shown as rising.
        const bool negative = p.change.value_or(0) < 0 || p.changesPercentage.value_or(0) < 0;
        const QColor colour = negative ? core::tokens::color::trendDown : core::tokens::color::trendUp;
        auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::card});
        card->setObjectName(QStringLiteral("stock-peer"));
        auto* cl = ui::vbox(card, 8, QMargins(14, 12, 14, 12));
        auto* top = new QWidget;
        auto* tr = ui::hbox(top, 8);
        auto* left = new QWidget;
        auto* lc = ui::vbox(left, 2);
        lc->addWidget(ui::styledText(p.symbol, 15, 600, ui::schemeOf(nullptr).onSurface, 1));
        lc->addWidget(
            ui::styledText(orDash(p.companyName), 12, 400, ui::schemeOf(nullptr).onSurfaceVariant, 2));
        tr->addWidget(left, 1);
        auto* right = new QWidget;
        auto* rc = ui::vbox(right, 2);
        // A missing price leaves the text empty, unlike the other figures, which show a dash.
        rc->addWidget(ui::styledText(p.price ? toCurrency(p.price) : QString(), 15, 600,
                                     ui::schemeOf(nullptr).onSurface, 1, Qt::AlignRight));
        // The minus comes with the number itself, and a plus is added only to the percentage. A
        // change of 2.5 with 1.2 percent gives "2.50 (+1.20%)", -1.5 with -0.8 gives "-1.50
        // (-0.80%)", and both missing give "- (+0.0%)".
        const QString change =
            (p.change ? QString::number(*p.change, 'f', 2) : QStringLiteral("-")) + QStringLiteral(" (") +
            (negative ? QString() : QStringLiteral("+")) +
            (p.changesPercentage ? QString::number(*p.changesPercentage, 'f', 2) : QStringLiteral("0.0")) +
            QStringLiteral("%)");
        auto* ch =
            wrapRow({new ui::TovikGlyph(ui::TovikIcon::material(negative ? ui::MaterialIcons::trendingDown
                                                                         : ui::MaterialIcons::trendingUp),
                                        18, colour),
                     ui::styledText(change, 12, 600, colour, 1)},
                    4);
        rc->addWidget(ch);
        tr->addWidget(right);
        cl->addWidget(top);
        // The number is taken as a percentage already and is not multiplied: 12.5 gives "+12.50%",
        // -3 gives "-3.00%", and 0 counts as positive.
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

// With `compact` the result is a wrapper around the child, so an object name set on the card is
// then found on a child of the returned widget and not on the widget itself.
QWidget* sidePadded(QWidget* child, bool compact) {
    if (!compact) return child;
    auto* w = new QWidget;
    ui::hbox(w, 0, QMargins(24, 0, 24, 0))->addWidget(child);
    return w;
}

}  // namespace

StockChart gptStockOverviewChart(const GptStockDetailsState& s) {
    // A loaded chart is used whole, with no gaps filled from the profile. Only without one is a
    // chart put together from the separate fields below, and what they do not cover, such as the
    // day range, stays as a new StockChart has it.
    if (s.chart) return *s.chart;
    StockChart c;
    c.symbol = s.symbol;
    c.range = s.chartRange;
    c.values = s.chartValues;
    const std::optional<StockProfile>& p = s.profile;
    c.price = s.chartPrice ? s.chartPrice : (p ? p->price : std::nullopt);
    // The chart's own change comes first. Otherwise it is worked out from the profile: a price of
    // 200 and 1.5 percent give 200 * 1.5 / 100 = 3. If either of the two is missing the change
    // stays unset.
    if (s.chartChange)
        c.change = s.chartChange;
    else if (p && p->price && p->changePercentage)
        c.change = *p->price * *p->changePercentage / 100.0;
    c.changePercentage =
        s.chartChangePercent ? s.chartChangePercent : (p ? p->changePercentage : std::nullopt);
    c.exchange = p ? p->exchange : QString();
    return c;
}

// The profile's price comes first here, while gptStockOverviewChart prefers the chart's, so the
// two can differ. The 0 at the end means that no price is known, and callers must not take it for
// a real one.
double gptStockCurrentPrice(const GptStockDetailsState& s) {
    if (s.profile && s.profile->price) return *s.profile->price;
    if (s.chartPrice) return *s.chartPrice;
    if (s.chart && s.chart->price) return *s.chart->price;
    return 0;
}

// Stacks the header, graph, statistics, timeline and peers in that order. `inCard` narrows the
// side padding from 24 to 16 and leaves out the company description at the end.
QWidget* gptStockOverviewTab(const GptStockDetailsState& s, bool inCard,
                             std::function<void(const QString&)> onRangeChanged) {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("stock-overview-tab"));
    const int side = inCard ? 16 : 24;
    auto* c = ui::vbox(w, 16, QMargins(side, 16, side, 16));
    c->addWidget(header(s.profile));
    // The graph and the statistics both read this one chart, so their figures agree.
    const StockChart chart = gptStockOverviewChart(s);
    const std::optional<StockChart>& shown = s.chart;
    GptStockGraphOptions g;
    g.chart = chart;
    g.title = QStringLiteral("Market Snapshot");
    g.selectedRange = s.chartRange;
    g.onRangeChanged = std::move(onRangeChanged);
    // A loaded chart may still lack a price; then the profile's is shown, and 0 when there is no
    // profile at all.
    g.priceText =
        toCommaSeparated(chart.price ? chart.price : (s.profile ? s.profile->price : StockNum(0.0)));
    g.previousClose = chart.previousClose;
    g.isLoading = s.chartLoading;
    c->addWidget(gptStockGraphWidget(g));

    // Both ends are needed: with only a low or only a high, the line shows a dash and not half a
    // range.
    const auto range = [](StockNum lo, StockNum hi) {
        return lo && hi ? toCurrency(lo) + QStringLiteral(" - ") + toCurrency(hi) : QStringLiteral("-");
    };
    const QString prev = chart.previousClose ? toCurrency(chart.previousClose)
                                             : (s.profile && s.profile->price ? toCurrency(s.profile->price)
                                                                              : QStringLiteral("-"));
    // Kept as an optional number so that a missing market cap can become a plain dash below,
    // without a dollar sign in front of it.
    const StockNum cap =
        chart.marketCap ? chart.marketCap : (s.profile ? s.profile->marketCap : std::nullopt);
    // The names are keys of the ratio values and must match them letter for letter; a key that is
    // not found simply gives a dash or an empty figure.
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
    // Placeholders show only while loading with nothing to display, so a refresh keeps the old
    // entries on screen. The peers below follow the same rule.
    c->addWidget(gptStockSectionCard(
        QString(), QString(), timeline(s.timelineEntries, s.overviewLoading && s.timelineEntries.isEmpty())));
    // The symbol the page was opened with stands in until a profile brings its own.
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
    // With nothing to show the result is an empty widget and never null, so a caller can add it to
    // a layout without a check.
    if (!isLoading && gainers.isEmpty() && losers.isEmpty()) return new QWidget;
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
    card->setObjectName(QStringLiteral("stock-gainers-losers"));
    // The mover cards bring their own 16 of inset, so only the texts are inset here.
    auto* c = ui::vbox(card, 10, QMargins(0, 16, 0, 16));
    // Adds a widget to the card's column with 16 at each side. It captures the layout pointer by
    // value and is used only within this function.
    const auto inset = [c](QWidget* w) {
        auto* box = new QWidget;
        ui::hbox(box, 0, QMargins(16, 0, 16, 0))->addWidget(w);
        c->addWidget(box);
    };
    // While loading, the placeholders replace the whole content, even when quotes are already at
    // hand.
    if (isLoading) {
        inset(shimmer::shimmerBox(180, 18));
        inset(shimmer::shimmerBox(260, 12));
        inset(shimmer::shimmerBox(90, 12));
        auto* row = new QWidget;
        auto* r = ui::hbox(row, 12);
        // The equal stretch gives the three boxes a third of the row each.
        for (int i = 0; i < 3; ++i) r->addWidget(shimmer::shimmerBox(0, 75, 12), 1);
        inset(row);
        return sidePadded(card, compact);
    }
    inset(ui::styledText(QStringLiteral("Stock Gainers & Losers"), 16, 700, ui::schemeOf(nullptr).onSurface));
    inset(ui::styledText(QStringLiteral("Stock with the largest-post and pre-market gains and losses"), 13,
                         400, ui::schemeOf(nullptr).onSurfaceVariant));
    // Each half appears only when its list has quotes, so a card with losers alone has no empty
    // gainers heading.
    if (!gainers.isEmpty()) {
        inset(ui::styledText(QStringLiteral("Market Gainers"), 14, 600, core::tokens::color::trendUp));
        c->addWidget(gptStockMoverCards(gainers));
    }
    if (!losers.isEmpty()) {
        inset(ui::styledText(QStringLiteral("Market Losers"), 14, 600, core::tokens::color::trendDown));
        c->addWidget(gptStockMoverCards(losers));
    }
    return sidePadded(card, compact);
}

// Lays out eight label and value rows in a grid. The rows are there even without a profile, with a
// dash for each value, so the card keeps its shape while data is missing.
QWidget* gptStockCompanyDetailsSection(const std::optional<StockProfile>& p, bool compact) {
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
    card->setObjectName(QStringLiteral("stock-company-details"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(10);
    QString ipo = QStringLiteral("-");
    if (p && !p->ipoDate.isEmpty()) {
        const auto d = text::parseIso8601(p->ipoDate);
        // A date that cannot be parsed is shown as it came, so the information is not lost; only
        // an empty one becomes a dash.
        ipo = d ? date_format::formatDateToMMMddyyyy(*d) : p->ipoDate;
    }
    // Reads one text field chosen by a member pointer. The dash stands for a missing profile only:
    // a field that is empty in an existing profile is shown empty.
    const auto v = [&](const QString StockProfile::*field) { return p ? (*p).*field : QStringLiteral("-"); };
    const QList<std::pair<QString, QString>> rows{
        {"Symbol", v(&StockProfile::symbol)},   {"IPO Date", p ? ipo : QStringLiteral("-")},
        {"CEO", v(&StockProfile::ceo)},         {"Fulltime Employees", v(&StockProfile::fullTimeEmployees)},
        {"Sector", v(&StockProfile::sector)},   {"Industry", v(&StockProfile::industry)},
        {"Country", v(&StockProfile::country)}, {"Exchange", v(&StockProfile::exchange)}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(ui::styledText(rows[i].first, 13, 400, ui::schemeOf(nullptr).onSurfaceVariant, 1), i,
                        0);
        grid->addWidget(
            ui::styledText(rows[i].second, 13, 600, ui::schemeOf(nullptr).onSurface, 2, Qt::AlignRight), i,
            1);
    }
    // Equal stretch splits the width in half, so the values start at the same place in each row
    // whatever the length of the labels.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return sidePadded(card, compact);
}

QWidget* gptStockCompanyAboutSection(const std::optional<StockProfile>& p) {
    // A profile without a company name gives "About " alone.
    const QString name = p ? p->companyName : QStringLiteral("Company");
    // Covers both a missing profile and a profile with an empty description.
    const QString text = p && !p->description.isEmpty()
                             ? p->description
                             : QStringLiteral("Company description is not available right now.");
    auto* body = ui::styledText(text, 14, 400, ui::schemeOf(nullptr).onSurfaceVariant);
    QWidget* card = gptStockSectionCard(QStringLiteral("About ") + name, QString(), body);
    // Replaces the general name given by gptStockSectionCard, so a search for "stock-section-card"
    // does not find this one.
    card->setObjectName(QStringLiteral("stock-company-about"));
    return card;
}

QWidget* gptStockRelatedPredictionsSection(const QList<PredictionQuestion>& predictions, bool isLoading,
                                           bool compact) {
    // An empty widget, as in the movers section, when there is nothing to show and nothing on its
    // way.
    if (!isLoading && predictions.isEmpty()) return new QWidget;
    auto* card = new ui::TovikPanel(ui::TovikPanel::Style{.radius = core::tokens::radius::xxl});
    card->setObjectName(QStringLiteral("stock-related-predictions"));
    auto* c = ui::vbox(card, 10, QMargins(16, 16, 16, 16));
    c->addWidget(ui::styledText(QStringLiteral("Related Prediction Markets"), 16, 700,
                                ui::schemeOf(nullptr).onSurface));
    // There is no early return here: the title stays above the two placeholders, and the loop
    // below is held back by its own check of isLoading.
    if (isLoading) {
        c->addWidget(shimmer::shimmerBox(0, 48, 10));
        c->addWidget(shimmer::shimmerBox(0, 48, 10));
    }
    // At most four questions are shown, the first ones in the list: of six, the last two are left
    // out.
    for (int i = 0; !isLoading && i < predictions.size() && i < 4; ++i) {
        // The line goes above each question but the first, so it only ever separates two of them.
        if (i > 0) {
            auto* line = new QWidget;
            line->setFixedHeight(1);
            // name() gives the colour as #rrggbb without its alpha, so the line is drawn opaque.
            line->setStyleSheet(
                QStringLiteral("background: %1;").arg(ui::schemeOf(nullptr).outlineVariant.name()));
            c->addWidget(line);
        }
        c->addWidget(ui::styledText(predictions[i].question, 14, 600, ui::schemeOf(nullptr).onSurface));
        // Unlike the questions, the options are not limited; each one gets its own row.
        for (const PredictionOption& o : predictions[i].options) {
            auto* r = new QWidget;
            auto* rl = ui::hbox(r, 8);
            rl->addWidget(ui::styledText(o.label, 13, 400, ui::schemeOf(nullptr).onSurfaceVariant, 1), 1);
            // The probability is printed as it is with a percent sign, so it must already be on a
            // scale of 100: 65 gives "65%".
            rl->addWidget(ui::styledText(QString::number(o.probability) + u'%', 13, 600,
                                         ui::schemeOf(nullptr).onSurface, 1));
            c->addWidget(r);
        }
    }
    return sidePadded(card, compact);
}

}  // namespace tovik::gpt_stock
