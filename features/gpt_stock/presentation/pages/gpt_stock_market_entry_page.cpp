/*
 * Builds one static column: an app bar with no back button, a heading, a search button and a row
 * of popular tickers. Nothing here loads data or keeps state, so the page is complete once it is
 * returned. Control leaves it through the router alone: the button pushes the search route, and a
 * chip goes through openStockDetails, which pushes the details route for its symbol.
 */
#include "features/gpt_stock/presentation/pages/gpt_stock_market_entry_page.h"

#include "core/routes/app_router.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_search_page.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"

namespace tovik::gpt_stock {

QWidget* makeGptStockMarketEntryPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("stock-market-entry"));
    auto* outer = column(page);
    ui::TovikAppBar::Options bar;
    bar.title = QStringLiteral("Stock");
    bar.automaticallyImplyLeading = false;
    outer->addWidget(new ui::TovikAppBar(bar));
    auto* body = new QWidget;
    auto* c = column(body, 14, QMargins(32, 16, 32, 32));
    const auto& s = schemeOf(nullptr);
    c->addWidget(stockText(QStringLiteral("Market Snapshot"), 24, 700, s.onSurface));
    c->addWidget(stockText(QStringLiteral("Search a ticker or a company to see its price chart, financials, "
                                          "earnings, holders and analysts' targets."),
                           14, 400, s.onSurfaceVariant));
    ui::TovikAppButton::Options o;
    o.expand = false;
    o.prefix = ui::TovikIcon::material(glyph::search);
    auto* search = ui::TovikAppButton::outlined(
        QStringLiteral("Search stocks by symbol or name"),
        [] {
            // The router is looked up at the moment of the click, not when the page is built; with
            // no router the click does nothing.
            if (auto* r = core::AppRouter::router()) r->push(QStringLiteral("/stock-search"));
        },
        o);
    search->setObjectName(QStringLiteral("stock-open-search"));
    c->addWidget(search, 0, Qt::AlignLeft);
    auto* popular = new QWidget;
    auto* pr = row(popular, 10);
    for (const char* symbol : {"AAPL", "MSFT", "NVDA", "AMZN", "TSLA"}) {
        // The handler captures its own QString, since it runs long after the loop variable is
        // gone.
        auto* chip = new GptStockCard(
            stockText(QString::fromLatin1(symbol), 14, 600, s.onSurface, 1),
            [sym = QString::fromLatin1(symbol)] { openStockDetails(sym); }, QMargins(16, 10, 16, 10));
        chip->setObjectName(QStringLiteral("stock-popular-") + QString::fromLatin1(symbol));
        pr->addWidget(chip);
    }
    // The stretch takes the spare width, so the chips stay together at the left.
    pr->addStretch();
    c->addWidget(stockText(QStringLiteral("Popular"), 14, 600, s.onSurfaceVariant));
    c->addWidget(popular);
    c->addStretch();
    // The body has the row's stretch, so it gets the height left under the app bar.
    outer->addWidget(body, 1);
    return page;
}

}  // namespace tovik::gpt_stock
