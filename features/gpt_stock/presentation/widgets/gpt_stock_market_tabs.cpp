/*
 * Builds the US market and crypto tabs of the stock home page from a state snapshot, and holds the
 * web address check that news cards use before opening a link. Each tab first settles whether to
 * show a loading, error or content view, then stacks its sections top to bottom. The sections come
 * from the shared home parts, some of which return nullptr when they have no data and are then
 * left out. User actions leave through the callbacks in the actions struct; the tabs change no
 * state themselves, so a new state is shown by building the tab again.
 */
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_sections.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_home_parts.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_overview_card.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/images/tovik_images.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QUrl>

namespace tovik::gpt_stock {

using namespace home_parts;

// Accepts an address only if it parses strictly after trimming, uses http or https, and names a
// host. A mailto: or file: address fails on its scheme, and a bare https: fails on the empty host.
bool gptStockWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QWidget* gptStockUsMarketTab(const GptStockHomeState& st, int width, const GptStockHomeActions& a) {
    const auto& s = ui::schemeOf(nullptr);
    const int side = core::tokens::inset::pageFor(width);
    // The placeholder is for the first load only: once quotes exist, a reload keeps them on
    // screen. Loading is tested before the error, so a retry shows the placeholder even while the
    // old error is still set.
    if (st.usLoading && st.quotes.isEmpty()) return usMarketLoading(width);
    // An error replaces the page only when there are no quotes to show. This test is also what
    // makes dereferencing usError below valid.
    if (st.quotes.isEmpty() && st.usError) {
        QVBoxLayout* c = nullptr;
        QWidget* w = vbox(10, QMargins(side, 48, side, 48), &c);
        w->setObjectName(QStringLiteral("stock-us-error"));
        c->addWidget(ui::styledText(QStringLiteral("Unable to load market snapshot"), 16, 600, s.onSurface, 0,
                                    Qt::AlignCenter));
        c->addWidget(ui::styledText(*st.usError, 14, 400, s.onSurfaceVariant, 0, Qt::AlignCenter));
        auto* retry = primaryButton(QStringLiteral("Retry"), a.refresh);
        retry->setObjectName(QStringLiteral("stock-us-retry"));
        c->addWidget(retry, 0, Qt::AlignHCenter);
        c->addStretch();
        return w;
    }
    QVBoxLayout* c = nullptr;
    QWidget* w = vbox(24, QMargins(side, 8, side, 24), &c);
    w->setObjectName(QStringLiteral("stock-us-market"));

    // Overview cards: one row of equal shares, or a wrap of fixed widths.
    StockQuote selected;
    // These zeros matter when there are no quotes at all: nothing overwrites them, and the chart
    // and statistics below are still built from this placeholder.
    selected.price = 0;
    selected.changePercentage = 0;
    // The first quote with the selected symbol wins, should the symbol occur twice.
    for (const StockQuote& q : st.quotes)
        if (st.selectedSymbol && q.symbol == *st.selectedSymbol) {
            selected = q;
            break;
        }
    // With no selection, or one that is no longer in the list, the chart falls back to the first
    // quote. The card highlight below compares with selectedSymbol alone and does not follow this
    // fallback.
    if (selected.symbol.isEmpty() && !st.quotes.isEmpty()) selected = st.quotes.first();
    if (!st.quotes.isEmpty()) {
        auto* cards = new QWidget;
        cards->setObjectName(QStringLiteral("stock-overview-cards"));
        auto* grid = new QGridLayout(cards);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        const bool oneRow = rules::overviewCardsInOneRow(st.quotes.size(), width);
        const double available = width - 2 * side;
        const int cardWidth = int(rules::overviewCardWidth(available));
        // One row gets a column for each quote; otherwise the cards wrap at four columns from 1200
        // of available width and at two below that. With four columns, index 5 lands in row 1,
        // column 1.
        const int columns = oneRow ? int(st.quotes.size()) : (available >= 1200 ? 4 : 2);
        for (qsizetype i = 0; i < st.quotes.size(); ++i) {
            const StockQuote& q = st.quotes[i];
            // The callback and the symbol are copied into the handler because `a` and `q` are
            // references that may be gone by the time a card is pressed.
            auto select = a.selectQuote;
            QWidget* card = new GptStockOverviewCard(q, st.selectedSymbol && q.symbol == *st.selectedSymbol,
                                                     [select, sym = q.symbol] {
                                                         if (select) select(sym);
                                                     });
            // Only wrapped cards get the computed width; in a single row the width is left to the
            // grid.
            if (!oneRow) card->setFixedWidth(cardWidth);
            grid->addWidget(card, int(i / columns), int(i % columns), Qt::AlignLeft);
        }
        if (oneRow)
            for (int k = 0; k < columns; ++k) grid->setColumnStretch(k, 1);
        c->addWidget(cards);
    }

    // Standouts: the chart of the selected quote and its figures.
    StockChart chart;
    chart.symbol = selected.symbol;
    chart.range = st.chartRange;
    chart.values = st.chartValues;
    // Each figure falls back on its own: a chart price can stand beside a change taken from the
    // quote when the chart brought no change.
    chart.price = st.chartPrice ? st.chartPrice : selected.price;
    chart.change = st.chartChange ? st.chartChange : selected.change;
    chart.changePercentage = st.chartChangePercent ? st.chartChangePercent : selected.changePercentage;
    chart.exchange = st.chartExchange;
    GptStockGraphOptions g;
    g.chart = chart;
    g.title = selected.name;
    g.subtitle = selected.symbol;
    g.selectedRange = st.chartRange;
    g.onRangeChanged = a.selectChartRange;
    // The headline prefers the quote's price, then the chart's, and needs a value above zero. The
    // placeholder's 0 with no chart price therefore shows as a dash instead of a zero price.
    g.priceText = selected.price.value_or(0) > 0 ? num_format::toCommaSeparated(selected.price)
                  : chart.price.value_or(0) > 0  ? num_format::toCommaSeparated(chart.price)
                                                 : QStringLiteral("-");
    g.embedded = true;
    g.isLoading = st.chartLoading;
    c->addWidget(gptStockGraphWidget(g));
    addIf(c, statsPanel(selected));

    // The news is split at five: the summary takes the first five and the trending section the
    // rest, so eight items give 5 and 3 and no item appears twice.
    const QList<NewsItem> summary = st.news.mid(0, 5);
    // The summary's time is the date of its first item, which exists because the empty case is
    // ruled out first.
    if (!summary.isEmpty()) addIf(c, marketSummary(summary, summary.first().publishedDate, true));
    addIf(c, heatmapSection(st.heatmap, a));
    if (st.news.size() > 5) addIf(c, trendingNews(st.news.mid(5), width, false, a));
    // Both sections are built before the layout is chosen, since a nullptr result is how an empty
    // list is recognised.
    QWidget* equity = assetListCard(QStringLiteral("Equity Sector"), st.equitySectors, a.openSymbol);
    QWidget* coins = popularCrypto(st.topCrypto);
    // Side by side needs both sections and at least 840 of width; otherwise they are stacked, so a
    // lone section is not squeezed into half the page.
    if (equity && coins && width >= 840) {
        QHBoxLayout* r = nullptr;
        QWidget* pair = hbox(24, {}, &r);
        r->addWidget(equity, 1, Qt::AlignTop);
        r->addWidget(coins, 1, Qt::AlignTop);
        c->addWidget(pair);
    } else {
        addIf(c, equity);
        addIf(c, coins);
    }
    addIf(c, predictionMarketsCard(st.ideaPredictions, true));
    c->addStretch();
    return scrollable(w);
}

QWidget* gptStockCryptoTab(const GptStockHomeState& st, int width, const GptStockHomeActions& a) {
    const auto& s = ui::schemeOf(nullptr);
    (void)width;
    // Unlike the US tab, the error is tested first, so it has to exclude loading; otherwise a
    // retry would keep showing the old error instead of the placeholder below.
    if (st.crypto.isEmpty() && st.cryptoError && !st.cryptoLoading) {
        QVBoxLayout* c = nullptr;
        QWidget* w = vbox(8, QMargins(24, 48, 24, 48), &c);
        w->setObjectName(QStringLiteral("stock-crypto-error"));
        c->addWidget(ui::styledText(QStringLiteral("Unable to load crypto leaderboard"), 16, 600, s.onSurface,
                                    0, Qt::AlignCenter));
        c->addWidget(ui::styledText(*st.cryptoError, 14, 400, s.onSurfaceVariant, 0, Qt::AlignCenter));
        c->addSpacing(8);
        auto* retry = primaryButton(QStringLiteral("Retry"), a.refresh);
        retry->setObjectName(QStringLiteral("stock-crypto-retry"));
        c->addWidget(retry, 0, Qt::AlignHCenter);
        c->addStretch();
        return w;
    }
    QVBoxLayout* c = nullptr;
    // The side margins are zero because each section brings its own, which lets the wider ones
    // choose a different inset.
    QWidget* w = vbox(24, QMargins(0, 24, 0, 24), &c);
    if (st.cryptoLoading && st.crypto.isEmpty()) {
        w->setObjectName(QStringLiteral("stock-crypto-loading"));
        QVBoxLayout* lc = nullptr;
        QWidget* block = vbox(8, QMargins(24, 0, 24, 0), &lc);
        lc->addWidget(shimmer::shimmerBox(140, 26, 6));
        lc->addWidget(shimmer::shimmerBox(250, 14, 4));
        for (int i = 0; i < 4; ++i) lc->addWidget(shimmer::shimmerBox(0, 96, 16));
        c->addWidget(block);
        c->addWidget(inset(shimmer::shimmerBox(0, 180, 16), 24));
        c->addStretch();
        return w;
    }
    w->setObjectName(QStringLiteral("stock-crypto"));
    QVBoxLayout* lc = nullptr;
    QWidget* board = vbox(8, QMargins(24, 0, 24, 0), &lc);
    lc->addWidget(heading(QStringLiteral("Leaderboard")));
    lc->addWidget(ui::styledText(QStringLiteral("Data from spot transactions on Coinbase"), 14, 400,
                                 s.onSurfaceVariant));
    lc->addSpacing(8);
    // Every coin gets a card here, unlike the four-coin list on the US tab.
    for (const CryptoQuote& coin : st.crypto) {
        QVBoxLayout* cc = nullptr;
        QWidget* body = vbox(8, {}, &cc);
        QHBoxLayout* nr = nullptr;
        QWidget* nameRow = hbox(4, {}, &nr);
        nr->addWidget(ui::styledText(coin.name.isEmpty() ? QStringLiteral("Unknown") : coin.name, 15, 600,
                                     s.onSurface, 1));
        nr->addWidget(ui::styledText(coin.symbol, 12, 400, s.onSurfaceVariant, 1));
        nr->addStretch();
        cc->addWidget(nameRow);
        QHBoxLayout* r = nullptr;
        QWidget* line = hbox(12, {}, &r);
        r->addWidget(webImage(coin.imageUrl, 40, 40, 8, homeGlyph::bitcoin, 32));
        QVBoxLayout* vc = nullptr;
        QWidget* values = vbox(2, {}, &vc);
        vc->addWidget(ui::styledText(QStringLiteral("Price: ") + num_format::toCurrency(coin.price), 13, 400,
                                     s.onSurface, 1));
        // A missing volume reads N/A, so it can't be mistaken for zero trading.
        vc->addWidget(
            ui::styledText(QStringLiteral("Volume: ") +
                               (coin.volume ? num_format::compact(coin.volume) : QStringLiteral("N/A")),
                           13, 400, s.onSurfaceVariant, 1));
        r->addWidget(values, 1);
        // A missing change counts as 0 and so takes the rising colour.
        const bool up = coin.changePercentage.value_or(0) >= 0;
        r->addWidget(ui::styledText(QStringLiteral("Price Change: "), 13, 400, s.onSurface, 1));
        auto* change =
            ui::styledText(rules::pillChangeText(coin.changePercentage), 13, 600,
                           up ? core::tokens::color::trendUp : core::tokens::color::trendDownLight, 1);
        change->setObjectName(QStringLiteral("stock-crypto-change"));
        r->addWidget(change);
        cc->addWidget(line);
        auto* card = new GptStockCard(body, {}, QMargins(16, 16, 16, 16));
        card->setObjectName(QStringLiteral("stock-crypto-card"));
        lc->addWidget(card);
    }
    c->addWidget(board);
    const QList<NewsItem> summary = st.news.mid(0, 5);
    // Passing false makes the summary add its own 24 side margins, matching the leaderboard above
    // it.
    if (!summary.isEmpty()) addIf(c, marketSummary(summary, summary.first().publishedDate, false));
    // The result is tested before it is wrapped, so inset() is never handed a nullptr and no empty
    // block is added.
    if (QWidget* fixed = assetListCard(QStringLiteral("Fixed Income"), st.fixedIncome, a.openSymbol))
        c->addWidget(inset(fixed, 24));
    if (st.news.size() > 5) addIf(c, trendingNews(st.news.mid(5), width, true, a));
    // Crypto questions are preferred, with the general ones as a stand-by. Both branches are lists
    // inside `st`, so the reference binds to one of them without a copy.
    const QList<PredictionQuestion>& source =
        st.cryptoPredictions.isEmpty() ? st.ideaPredictions : st.cryptoPredictions;
    if (QWidget* p = predictionMarketsCard(source.mid(0, 2), true)) c->addWidget(inset(p, 24));
    if (QWidget* eq = assetListCard(QStringLiteral("Equity Sectors"), st.equitySectors, a.openSymbol))
        c->addWidget(inset(eq, 24));
    c->addStretch();
    return w;
}

}  // namespace tovik::gpt_stock
