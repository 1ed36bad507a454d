// The symbol page's tabs as a person reads them: the tab strip at 700 px, and each tab's rows,
// order and section texts from a fixed set of data.
#include "features/gpt_stock/presentation/widgets/gpt_stock_holders_tab.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_mover_cards.h"
#include "features/gpt_stock/tests/stock_page_fixture.h"

#include "ui_kit/components/forms/tovik_input_field.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace stock_symbol_tabs_test {

using namespace tovik;
using namespace tovik::gpt_stock;

namespace {

// The texts of a table's rows, cell by cell.
QList<QStringList> rowsOf(QWidget* within) {
    // The outer list has one entry per row widget with the heading row first, so data starts at
    // index 1. Only labels named "stock-cell" are taken: a date set under a heading is named
    // "stock-cell-sub" and has to be read on its own.
    QList<QStringList> out;
    for (QWidget* row : within->findChildren<QWidget*>("stock-table-row")) {
        QStringList cells;
        for (auto* t : row->findChildren<ui::TovikText*>("stock-cell")) cells << t->text();
        out << cells;
    }
    return out;
}

// Every text shown inside `w`, in the order it was laid out.
QStringList textsOf(QWidget* w) {
    // Visibility is judged relative to `w`, so a label hidden inside it is left out even when its
    // text is set, while the state of anything above `w` makes no difference. `w` itself must
    // exist: callers pass what tab() found.
    QStringList out;
    for (auto* t : w->findChildren<ui::TovikText*>())
        if (t->isVisibleTo(w)) out << t->text();
    return out;
}

using SymbolTabs = fakes::StockPageFixture;

}  // namespace

TEST_F(SymbolTabs, TheStripAt700ScrollsKeepsItsPlaceAndTheNextClickLandsWhereAimed) {
    open(700);
    QScrollArea* strip = bar()->scrollArea();
    QScrollBar* h = strip->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);  // seven pills do not fit: the strip scrolls instead of overflowing
    EXPECT_LE(bar()->mapTo(root.get(), QPoint(bar()->width(), 0)).x(), root->width());
    // Scrolled to the far end before anything is measured, because the last pill lies outside a
    // 700 px window until then.
    h->setValue(h->maximum());
    const int end = h->value();
    tovik::test::settle();
    QWidget* analysis = bar()->pill(6);
    // The point is kept in the window's coordinates, since the strip is rebuilt after the click
    // and the old pill pointer can't be relied on to find the same place again.
    const QPoint at = analysis->mapTo(root.get(), analysis->rect().center());
    ASSERT_TRUE(root->rect().contains(at));
    // QTest sends the click straight to the pill, even if it were out of sight. The check above
    // that the point lies inside the window is what makes this a click a person could do.
    QTest::mouseClick(analysis, Qt::LeftButton, {}, analysis->rect().center());
    waitTab(6);
    // The rebuilt strip is where it was: the same point is still "Analysis", and "Historical
    // Data" beside it takes the next click.
    EXPECT_EQ(bar()->scrollArea()->horizontalScrollBar()->value(), end);
    // childAt gives the deepest widget at the point, so this also proves that nothing else covers
    // the pill.
    QWidget* under = root->childAt(at);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->objectName(), "stock-tab-6");
    // Looked up again rather than kept from before the first click, because choosing a tab
    // rebuilds the strip.
    QWidget* historical = bar()->pill(5);
    QTest::mouseClick(historical, Qt::LeftButton, {}, historical->rect().center());
    waitTab(5);
    EXPECT_EQ(root->childAt(at)->objectName(), "stock-tab-6");
    EXPECT_EQ(int(cubit->state().tab), 5);
}

TEST_F(SymbolTabs, HistoricalRowsAndTheirVolumeColumnReachableAt700) {
    // Three kinds of date: one that parses, one that does not and one that is empty. The numbers
    // left out are there to show up as "-".
    repo->historyValue = {HistoricalRow{.date = "2025-03-05", .close = -12.5, .volume = 1250000, .open = 10},
                          HistoricalRow{.date = "March 5", .close = 3}, HistoricalRow{.date = ""}};
    open(700);
    tap(5);
    QWidget* t = tab("stock-historical-tab");
    ASSERT_NE(t, nullptr);
    const QStringList texts = textsOf(t);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], "Historical Data");
    EXPECT_EQ(texts[1],
              "Historical stock data for the current stock, including open, close, high, low, and "
              "volume information");
    const QList<QStringList> rows = rowsOf(t);
    // The heading row and the three records.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"Date", "Open", "High", "Low", "Close", "Volume"}));
    // 1250000 / 1000000 gives "1.25M", and a negative price keeps its sign after the dollar,
    // "$-12.50". High and low were not set, hence the dashes.
    EXPECT_EQ(rows[1], (QStringList{"05 Mar, 2025", "$10.00", "-", "-", "$-12.50", "1.25M"}));
    // A date that does not parse is shown as it came instead of being dropped.
    EXPECT_EQ(rows[2], (QStringList{"March 5", "-", "-", "-", "$3.00", "-"}));
    EXPECT_EQ(rows[3].first(), "");
    // The table keeps 820 and scrolls inside its card; scrolled to the end "Volume" shows whole.
    auto* scroll = t->findChild<QScrollArea*>("stock-table");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget()->width(), 820);
    EXPECT_LE(scroll->mapTo(root.get(), QPoint(scroll->width(), 0)).x(), root->width());
    QScrollBar* h = scroll->horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    h->setValue(h->maximum());
    // The first row is the heading row, and its last text is the "Volume" heading.
    QWidget* volume =
        t->findChildren<QWidget*>("stock-table-row").first()->findChildren<ui::TovikText*>().last();
    // The label's rectangle in the viewport's coordinates, so that being contained in the viewport
    // means it is visible in full after the scroll, with no part cut at the right edge.
    const QRect inView(volume->mapTo(scroll->viewport(), QPoint()), volume->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << inView.x() << " " << inView.width();

    // A wide window: the table fills its card.
    root->resize(1400, 900);
    tovik::test::settle();
    // Found again after the resize, because a new width can bring a different page layout with new
    // widgets. A scroll maximum of 0 means there is nothing left to scroll.
    scroll = tab("stock-historical-tab")->findChild<QScrollArea*>("stock-table");
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(scroll->widget()->width(), 820);
}

TEST_F(SymbolTabs, HistoricalPlaceholderWhileLoadingEvenWithRowsAndTheEmptyText) {
    open(1000);
    tap(5);
    // The request has to be held before the refresh starts. Otherwise the answer could arrive
    // before the loading state has been seen.
    repo->hold("historical:AAPL");
    auto* refresh = page->findChild<ui::TovikPullToRefresh*>();
    refresh->triggerRefresh();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return tab("stock-historical-loading") != nullptr; }));
    // The old rows are still in the state, so the placeholder is chosen by the loading flag and
    // not by an empty list.
    EXPECT_FALSE(cubit->state().history.isEmpty());
    // Emptied while the request is still held, so that the answer let through on the next line
    // brings no rows.
    repo->historyValue.clear();
    repo->open("historical:AAPL");
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !cubit->state().historyLoading; }));
    // The state changes first and the widgets follow through the event loop, so the tab's text is
    // read only after settling.
    tovik::test::settle();
    EXPECT_EQ(textsOf(tab("stock-historical-tab")), QStringList{"No historical data available."});
}

TEST(StockMoverGrid, ColumnsAndWidthsByTheWidthOffered) {
    // The numbers fit 32 px taken off the width plus 12 px between columns. At 716, (716 - 32 -
    // 24) / 3 = 220 allows three columns; at 700 three would get under 215 each, so there are two
    // of (700 - 32 - 12) / 2 = 328. A single card stays at 220 instead of stretching over 900, and
    // below 600 the narrow form takes over.
    const struct {
        int width, count;
        GptStockMoverGrid grid;
    } cases[] = {
        {700, 3, {.narrow = false, .columns = 2, .cardWidth = 328}},
        {716, 3, {.narrow = false, .columns = 3, .cardWidth = 220}},
        {1400, 3, {.narrow = false, .columns = 3, .cardWidth = 448}},
        {900, 1, {.narrow = false, .columns = 1, .cardWidth = 220}},
        {600, 3, {.narrow = false, .columns = 2, .cardWidth = 278}},
        {599, 3, {.narrow = true, .columns = 1, .cardWidth = 189}},
    };
    // The width is added to the message because the loop would not otherwise tell which case
    // failed.
    for (const auto& c : cases) EXPECT_EQ(gptStockMoverGrid(c.width, c.count), c.grid) << c.width;
}

TEST_F(SymbolTabs, GainersAndLosersFitWithoutScrollBarsAt700) {
    // The middle quote has a change of exactly zero, which is to be shown with a plus sign as
    // "+0.00%". A quote without a name has to give a card as well.
    repo->moversValue.gainers = {StockQuote{.symbol = "NVDA", .name = "NVIDIA", .changePercentage = 3.5},
                                 StockQuote{.symbol = "AMD", .changePercentage = 0.0},
                                 StockQuote{.symbol = "TSLA", .changePercentage = 1}};
    repo->moversValue.losers = {StockQuote{.symbol = "INTC", .changePercentage = -2.25}};
    // One width for each grid form of two and three columns, and 420 for the narrow form.
    for (const int width : {700, 1400, 420}) {
        open(width);
        QWidget* section = page->findChild<QWidget*>("stock-gainers-losers");
        ASSERT_NE(section, nullptr);
        // The scroll bar objects may exist. What counts is that none of them shows.
        for (QScrollBar* b : section->findChildren<QScrollBar*>()) EXPECT_FALSE(b->isVisible()) << width;
        const QList<QWidget*> cards = section->findChildren<QWidget*>("stock-mover");
        // Three gainers and one loser share the one section.
        ASSERT_EQ(cards.size(), 4);
        for (QWidget* card : cards) {
            EXPECT_TRUE(card->isVisible());
            if (width >= 600) {  // the grid: every card whole inside the section, none cut at the bottom
                // The card's rectangle is moved into the section's coordinates before the
                // comparison. The narrow form is left out of this check, as its cards are only
                // required to be visible.
                EXPECT_TRUE(section->rect().contains(QRect(card->mapTo(section, QPoint()), card->size())))
                    << width << " " << card->accessibleName().toStdString();
            }
        }
        const QStringList texts = textsOf(section);
        EXPECT_TRUE(texts.contains("+3.50%") && texts.contains("+0.00%") && texts.contains("-2.25%"))
            << width;
    }
}

namespace {

// `values` is a copy, so adding the two heading keys leaves the caller's object as it was. A
// "period" or "date" already in it would be overwritten.
Json period(const char* name, const char* date, Json values) {
    values["period"] = name;
    values["date"] = date;
    return values;
}

StockFinancials financialsFixture() {
    StockFinancials f;
    // Six periods, so that the table's limit of four can be seen. The first one mixes a number
    // written as text with thousands separators, a null tax figure beside a second tax key, and a
    // date with a time. The third has no period name and a date without dashes.
    f.incomeStatement = {period("Q4", "2024-09-28T00:00:00.000Z",
                                {{"revenue", "1,234,567"},
                                 {"netIncome", 94930000000.0},
                                 {"incomeTaxExpense", nullptr},
                                 {"taxExpense", 5e9},
                                 {"eps", 1.64},
                                 {"weightedAverageShsOut", 15.2e9}}),
                         period("Q3", "2024-06-29", {{"revenue", 2e9}}),
                         period("", "20240330", {}),
                         period("Q1", "2023-12-30", {}),
                         period("Q5", "2023-09-30", {}),
                         period("Q6", "2023-06-30", {})};
    // The older year carries both receivable keys and the newer one only "netReceivables", which
    // tells the preferred key from the fallback. No cash flow is set at all, and its sub-tab has
    // to show the empty text.
    f.balanceSheet = {
        period("FY", "2024-09-28", {{"netReceivables", 2e9}, {"totalStockholdersEquity", -3e6}}),
        period("FY", "2023-09-30", {{"netReceivables", 1}, {"accountsReceivables", 5e6}})};
    // Fractions here become percentages on screen: 0.25 reads "25.00%".
    f.keyRatios = {Json{{"roe", 0.25}, {"currentRatio", 1.5}, {"debtToEquityRatio", 2}}};
    // Some of these ratios are deliberately absent from the key ratios row above, such as the
    // gross margin of 0.9, so a table that mixed the two sources would be noticed.
    f.ratioValues = {{"priceToEarningsRatio", 28.4}, {"netIncomePerShare", 6.5},
                     {"dividendYield", 0.0045},      {"priceToBookRatio", 45.2},
                     {"operatingProfitMargin", 0.3}, {"netProfitMargin", 0.25},
                     {"grossProfitMargin", 0.9}};
    return f;
}

// Returns void because ASSERT_NE needs it, and a failure there leaves only this helper, not the
// test that called it. Choosing a sub-tab replaces the table, so callers have to look up
// "stock-financial-sub" again afterwards.
void chooseSub(QWidget* tab, int index) {
    auto* bar = tab->findChild<GptStockTabBar*>("stock-financial-tabs");
    ASSERT_NE(bar, nullptr);
    static_cast<QAbstractButton*>(bar->pill(index))->click();
    tovik::test::settle();
}

}  // namespace

TEST_F(SymbolTabs, FinancialCardsThenEachSubTabsFirstRows) {
    // Set before open(), since the financials are requested together with the overview and not
    // when their tab is first chosen.
    repo->financialsValue = financialsFixture();
    open(1400);
    tap(1);
    QWidget* t = tab("stock-financial-tab");
    ASSERT_NE(t, nullptr);
    // Each figure has its own form: the ratio is plain, earnings per share get two decimals and a
    // dollar sign, and the yield is a fraction, 0.0045 * 100 = 0.45%.
    EXPECT_EQ(
        textsOf(tab("stock-financial-snapshot")),
        (QStringList{"Financial Snapshot", "P/E Ratio", "28.4", "EPS", "$6.50", "Dividend Yield", "0.45%"}));
    // No book value per share: the snapshot's ROE is "-".
    EXPECT_EQ(textsOf(tab("stock-financial-ratios")),
              (QStringList{"Key Financial Ratios", "P/B Ratio", "45.2", "ROE", "-", "Operating Margin",
                           "30.00%", "Profit Margin", "25.00%"}));
    const QStringList subTabs{"Income Statement", "Balance Sheet", "Cash Flow", "Key Ratios"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(
            static_cast<QAbstractButton*>(t->findChild<GptStockTabBar*>("stock-financial-tabs")->pill(i))
                ->text(),
            subTabs[i]);

    // Income Statement: four of six periods, the date before its "T", "-" for an empty period.
    QList<QStringList> rows = rowsOf(tab("stock-financial-sub"));
    // The heading row and ten items.
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0], (QStringList{"Item", "Q4", "Q3", "-", "Q1"}));
    QStringList dates;
    // The dates sit under the headings in labels of their own name, which is why rowsOf() gives
    // "Q4" alone. The text without a "T" is shown uncut.
    for (auto* d : tab("stock-financial-sub")->findChildren<ui::TovikText*>("stock-cell-sub"))
        dates << d->text();
    EXPECT_EQ(dates, (QStringList{"2024-09-28", "2024-06-29", "20240330", "2023-12-30"}));
    // "1,234,567" is read as 1234567 and shortened to $1.23M. Trailing zeros go, so 2e9 is "$2B"
    // and not "$2.00B".
    EXPECT_EQ(rows[1], (QStringList{"Revenue", "$1.23M", "$2B", "-", "-"}));
    // The first tax key is null, which counts as missing, and the value comes from the second key,
    // 5e9.
    EXPECT_EQ(rows[7], (QStringList{"Tax Expense", "$5B", "-", "-", "-"}));
    EXPECT_EQ(rows[8], (QStringList{"Net Income", "$94.93B", "-", "-", "-"}));
    EXPECT_EQ(rows[9].mid(0, 2), (QStringList{"EPS (Basic)", "$1.64"}));
    EXPECT_EQ(rows[10].mid(0, 2), (QStringList{"Shares Outstanding", "$15.2B"}));

    chooseSub(t, 1);
    rows = rowsOf(tab("stock-financial-sub"));
    // The heading row and thirteen more, among them section headings such as "ASSETS", whose cells
    // are blank instead of "-".
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows[0], (QStringList{"Item", "FY", "FY"}));
    EXPECT_EQ(rows[1], (QStringList{"ASSETS", "", ""}));
    EXPECT_EQ(rows[4], (QStringList{"Accounts Receivable", "$2B",
                                    "$5M"}));  // the second key only when the first is absent
    // Here the sign stands before the dollar, "-$3M", unlike the "$-12.50" of the historical
    // prices. The older year has no equity, hence the dash.
    EXPECT_EQ(rows[13], (QStringList{"Shareholder Equity", "-$3M", "-"}));

    chooseSub(t, 2);
    EXPECT_EQ(textsOf(tab("stock-financial-sub")),
              QStringList{"No financial records found for this period."});

    chooseSub(t, 3);
    const QStringList ratios = textsOf(tab("stock-financial-sub"));
    ASSERT_GE(ratios.size(), 9);
    // With a key ratios row present the table reads that row only: the gross margin is "-"
    // although the ratio map has 0.9 for it.
    EXPECT_EQ(ratios.mid(0, 9), (QStringList{"Profitability Ratios", "Gross Margin", "-", "Operating Margin",
                                             "-", "Net Margin", "-", "ROE (Return on Equity)", "25.00%"}));
    EXPECT_TRUE(ratios.contains("1.50"));
    EXPECT_TRUE(ratios.contains("2.00"));

    // A rebuild of the page keeps the sub-tab; leaving the tab starts it again at the statement.
    root->resize(700, 900);
    // The layout name is the sign that the page was really rebuilt. Without this wait the sub-tab
    // could be read from the old wide layout.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return layoutName() == "stock-details-stacked"; }));
    tovik::test::settle();
    EXPECT_TRUE(textsOf(tab("stock-financial-sub")).contains("ROE (Return on Equity)"));
    // Any other tab would do here. What matters is that the financial tab is left and entered
    // again.
    tap(2);
    tap(1);
    EXPECT_EQ(rowsOf(tab("stock-financial-sub"))[1].first(), "Revenue");
}

TEST_F(SymbolTabs, KeyRatiosFromTheRatioMapAndTheirEmptyText) {
    // No key ratios row this time, so the table has to fall back on the ratio map and work the ROE
    // out from the two per-share values.
    StockFinancials f;
    f.ratioValues = {{"currentRatio", 1.234}, {"netIncomePerShare", 2}, {"bookValuePerShare", 8}};
    repo->financialsValue = f;
    open(1000);
    tap(1);
    chooseSub(tab("stock-financial-tab"), 3);
    const QStringList texts = textsOf(tab("stock-financial-sub"));
    EXPECT_TRUE(texts.contains("1.23"));
    // A value follows its label in the list of texts. 2 / 8 = 0.25 is shown as "25.00%".
    EXPECT_EQ(texts[texts.indexOf("ROE (Return on Equity)") + 1], "25.00%");
    // Index 4 is the second value: the title, then label and value of the P/B ratio, then the ROE
    // label and its value.
    EXPECT_EQ(textsOf(tab("stock-financial-ratios"))[4], "25.00%");  // the snapshot's ROE: 2 / 8

    repo->financialsValue = StockFinancials{};
    // A new cubit is needed because the present one has already loaded the earlier financials.
    // Changing the repository's value alone would not reach the page.
    cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
    open(1000);
    tap(1);
    chooseSub(tab("stock-financial-tab"), 3);
    EXPECT_EQ(textsOf(tab("stock-financial-sub")), QStringList{"No key ratios available"});
}

TEST(StockGroupHolders, RangesKeysAndOrder) {
    // The four trades cover the choice of group key: an office with spaces around it, no office,
    // an office that outweighs a different name, and a name that is only spaces.
    const QList<HolderTrade> trades{
        HolderTrade{.name = "Nancy Pelosi",
                    .office = " Nancy Pelosi ",
                    .amount = "$1,001 - $15,000",
                    .district = "CA11",
                    .symbol = "AAPL"},
        HolderTrade{.name = "Ro Khanna", .amount = "Undisclosed"},
        HolderTrade{
            .name = "x", .office = "Nancy Pelosi", .amount = "$15,001 - $50,000", .district = "ignored"},
        HolderTrade{.name = "  ", .amount = ", 12"},
    };
    const QList<GptStockPoliticianGroup> g = gptStockGroupHolders(trades);
    // The first and third trades share one key once the spaces are trimmed. Groups come in the
    // order in which their key first appears.
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0].name, "Nancy Pelosi");
    EXPECT_EQ(g[0].trades.size(), 2);
    // The group's range runs from the lowest figure of its trades to the highest, 1001 to 50000,
    // and the middle is (1001 + 50000) / 2 = 25500.5, not an average over the trades.
    EXPECT_EQ(g[0].min, 1001);
    EXPECT_EQ(g[0].max, 50000);
    EXPECT_EQ(g[0].mid, 25500.5);
    // The district of the first trade stands; the later one does not replace it.
    EXPECT_EQ(g[0].district, "CA11");
    EXPECT_EQ(g[1].name, "Ro Khanna");
    EXPECT_EQ(g[1].symbol, "-");
    // An amount without digits gives no range at all, rather than zeros.
    EXPECT_FALSE(g[1].min || g[1].mid || g[1].max);
    EXPECT_EQ(g[2].name, "Unknown");
    // The lone comma is not taken for a number, and a single figure serves as both ends of the
    // range.
    EXPECT_EQ(g[2].min, 12);
    EXPECT_EQ(g[2].max, 12);
}

TEST_F(SymbolTabs, HoldersGroupCardsAndTheFirstTwelveTrades) {
    QList<HolderTrade> trades;
    trades << HolderTrade{.name = "Nancy Pelosi",
                          .type = "Purchase",
                          .amount = "$1,001 - $15,000",
                          .district = "CA11",
                          .symbol = "AAPL",
                          .assetDescription = "Apple Inc.",
                          .assetType = "Stock",
                          .disclosureDate = QDateTime(QDate(2025, 3, 9), QTime(1, 0)),
                          .transactionDate = QDateTime(QDate(2025, 3, 8), QTime(23, 0))};
    // No description, type or disclosure date, so this card shows what each of them falls back on.
    trades << HolderTrade{.name = "Nancy Pelosi",
                          .amount = "$15,001 - $50,000",
                          .district = "CA11",
                          .symbol = "AAPL",
                          .transactionDate = QDateTime(QDate(2025, 2, 1), QTime(9, 0))};
    // Three more members with six trades each and no amount. That makes 20 trades, more than the
    // 12 that are listed.
    for (int i = 0; i < 18; ++i)
        trades << HolderTrade{.name = QString("Member %1").arg(i % 3),
                              .office = QString("Member %1").arg(i % 3),
                              .symbol = "AAPL"};
    repo->holdersValue = trades;
    open(1400);
    tap(3);
    QWidget* t = tab("stock-holders-tab");
    const QStringList texts = textsOf(t);
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"Politicians", "Current Holders"}));
    const QList<QWidget*> groups = t->findChildren<QWidget*>("stock-holder-group");
    // The two-trade group comes first and those with six follow, so groups are not sorted by their
    // number of trades.
    ASSERT_EQ(groups.size(), 4);
    // The range is shortened for display: 1001 to "1K", 25500.5 to "25.5K" and 50000 to "50K".
    EXPECT_EQ(textsOf(groups[0]),
              (QStringList{"Nancy Pelosi", "AAPL • CA11", "Min", "1K", "Mid", "25.5K", "Max", "50K"}));
    EXPECT_EQ(textsOf(groups[1]), (QStringList{"Member 0", "AAPL • ", "Min", "-", "Mid", "-", "Max", "-"}));
    EXPECT_EQ(t->findChildren<QWidget*>("stock-holder-trade").size(), 12);
    EXPECT_TRUE(texts.indexOf("Recent Transactions") > texts.indexOf("Member 2"));
    // Filed After is the filing date (the disclosure, else the transaction), not a day count.
    const QList<QWidget*> cards = t->findChildren<QWidget*>("stock-holder-trade");
    // Both dates are set, and the disclosure on the 9th is preferred to the transaction on the
    // 8th.
    EXPECT_EQ(textsOf(cards[0]), (QStringList{"AAPL", "Apple Inc.", "$1,001 - $15,000", "Transaction",
                                              "Stock", "Type", "Purchase", "Filed After", "2025-03-09"}));
    // With no description the holder's name takes its place, and the transaction date stands in
    // for the missing disclosure. A missing type reads "-" while a missing asset type stays blank.
    EXPECT_EQ(textsOf(cards[1]), (QStringList{"AAPL", "Nancy Pelosi", "$15,001 - $50,000", "Transaction", "",
                                              "Type", "-", "Filed After", "2025-02-01"}));
    EXPECT_EQ(textsOf(cards[2]).last(), "-");

    // While loading, the placeholder even though trades are shown.
    repo->hold("holders:AAPL");
    page->findChild<ui::TovikPullToRefresh*>()->triggerRefresh();
    // The tab is looked up on every turn because loading may replace the widget, and it can be
    // null in between.
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        QWidget* h = tab("stock-holders-tab");
        return h && h->property("loading").toBool();
    }));
    EXPECT_TRUE(tab("stock-holders-tab")->findChildren<QWidget*>("stock-holder-group").isEmpty());
    repo->holdersValue.clear();
    repo->open("holders:AAPL");
    waitTab(3);
    EXPECT_EQ(textsOf(tab("stock-holders-tab")), QStringList{"No holders and transaction data available."});
}

TEST_F(SymbolTabs, EarningsOneCardPerReportWithFourMetricBoxes) {
    // The second report has estimates only, with neither a date nor actual figures.
    repo->symbolEarningsValue =
        QList<EarningsItem>{EarningsItem{.symbol = "AAPL",
                                         .epsActual = 1.64,
                                         .epsEstimated = 1.6,
                                         .date = QDateTime(QDate(2025, 1, 30), QTime(16, 0)),
                                         .revenueActual = 94930000000.0,
                                         .revenueEstimated = 9.4e10},
                            EarningsItem{.symbol = "AAPL", .epsEstimated = 1.7, .revenueEstimated = 9.6e10}};
    open(700);
    tap(2);
    const QList<QWidget*> cards = tab("stock-earnings-tab")->findChildren<QWidget*>("stock-earnings-card");
    ASSERT_EQ(cards.size(), 2);
    // Earnings per share keep the decimals they have, "1.64" and "1.6", while revenue is
    // shortened, 9.4e10 to "$94B".
    EXPECT_EQ(textsOf(cards[0]), (QStringList{"AAPL", "Jan 30, 2025", "EPS Actual", "1.64", "EPS Estimate",
                                              "1.6", "Revenue Act.", "$94.93B", "Revenue Est.", "$94B"}));
    // A report still to come: zeros in the actual boxes, "-" for the missing date.
    EXPECT_EQ(textsOf(cards[1]), (QStringList{"AAPL", "-", "EPS Actual", "0.00", "EPS Estimate", "1.7",
                                              "Revenue Act.", "$0.00", "Revenue Est.", "$96B"}));
    // The right edge of each card is measured in the window's coordinates, so a card wider than
    // 700 px would be noticed even inside a scroll area.
    for (QWidget* card : cards)
        EXPECT_LE(card->mapTo(root.get(), QPoint(card->width(), 0)).x(), root->width());

    repo->symbolEarningsValue = QList<EarningsItem>{};
    cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
    open(700);
    tap(2);
    EXPECT_EQ(textsOf(tab("stock-earnings-tab")), QStringList{"No earnings data available."});
}

TEST_F(SymbolTabs, PredictionsTypingFiltersEveryQuestionShowsAndClearRestores) {
    // Cleared first so that the count of seven rests on the six numbered questions and the one
    // added after them.
    repo->symbolPredictionsValue.clear();
    for (int i = 0; i < 6; ++i)
        repo->symbolPredictionsValue << PredictionQuestion{
            .question = QString("Will the Fed cut rates by meeting %1?").arg(i),
            .options = {{.label = "Yes", .probability = 62}, {.label = "No", .probability = 38}}};
    repo->symbolPredictionsValue << PredictionQuestion{.question = "Will AAPL close above $250?"};
    open(1400);
    tap(4);
    // Reads the tab afresh on each call, because filtering changes which question labels exist.
    const auto questions = [&] {
        QStringList out;
        for (auto* t :
             tab("stock-predictions-tab")->findChildren<ui::TovikText*>("stock-prediction-question"))
            out << t->text();
        return out;
    };
    EXPECT_EQ(questions().size(), 7);  // all of them, not four
    // Probabilities are already percentages, 62 giving "62%", unlike the ratios on the financial
    // tab, which are fractions.
    EXPECT_EQ(textsOf(tab("stock-predictions-tab")->findChildren<QWidget*>("stock-prediction-card").first()),
              (QStringList{"Will the Fed cut rates by meeting 0?", "Yes", "62%", "No", "38%"}));
    QWidget* clear = tab("stock-predictions-clear");
    ASSERT_NE(clear, nullptr);
    // The clear button exists from the start and is merely hidden while the query is empty, so
    // finding it is not enough to say that it shows.
    EXPECT_FALSE(clear->isVisible());

    auto* field = page->findChild<ui::TovikInputField*>("stock-predictions-field");
    auto* edit = qobject_cast<QLineEdit*>(field->editor());
    edit->setFocus();
    // Typed key by key, as a person would, so that the filter runs between letters. A field
    // rebuilt on a keystroke would lose its focus or the rest of the word.
    for (const char* c : {" ", "f", "e", "d", " "}) QTest::keyClicks(edit, c);
    tovik::test::settle();
    // The query is trimmed in the state, while the field keeps the spaces as typed, " fed ".
    // Writing the trimmed text back would take away a space before the next word could be typed.
    // The match ignores case, since the questions say "Fed".
    EXPECT_EQ(cubit->state().predictionsQuery, "fed");
    EXPECT_EQ(questions().size(), 6);
    EXPECT_FALSE(questions().contains("Will AAPL close above $250?"));
    // The same field, still focused, with the cursor at its end.
    EXPECT_EQ(page->findChild<ui::TovikInputField*>("stock-predictions-field"), field);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), " fed ");
    EXPECT_TRUE(tab("stock-predictions-clear")->isVisible());

    // The field now holds " fed xyz", which no question contains. The text for a search without a
    // match differs from the one for no data, and the clear button stays so the search can be
    // undone.
    QTest::keyClicks(edit, "xyz");
    tovik::test::settle();
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_TRUE(textsOf(tab("stock-predictions-tab")).contains("No predictions found for this search."));
    EXPECT_TRUE(tab("stock-predictions-clear")->isVisible());

    static_cast<QAbstractButton*>(tab("stock-predictions-clear"))->click();
    tovik::test::settle();
    // Clearing has to empty both the state and the field. If one kept the old text, the list and
    // the field would disagree.
    EXPECT_EQ(cubit->state().predictionsQuery, "");
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(questions().size(), 7);
    EXPECT_FALSE(tab("stock-predictions-clear")->isVisible());

    repo->symbolPredictionsValue.clear();
    cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
    open(1400);
    tap(4);
    EXPECT_EQ(textsOf(tab("stock-predictions-tab")), QStringList{"No predictions data available."});
    // With no questions at all there is nothing to search, so the field is not built either.
    EXPECT_EQ(page->findChild<ui::TovikInputField*>("stock-predictions-field"), nullptr);
}

TEST_F(SymbolTabs, LoadingPlaceholderNarrowBelow600AndTheWideSplitWithSevenTabsFrom600) {
    for (const int width : {599, 600, 1400}) {
        // Held before the cubit and the page are made, so the first load can't finish. The page is
        // put together by hand here because it has to be looked at while still loading.
        repo->hold("profile:AAPL");
        cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
        page = makeGptStockDetailsPage(cubit);
        root = std::make_unique<ui::AppTheme>(page);
        root->resize(width, 900);
        root->show();
        ASSERT_TRUE(tovik::test::spinUntil([&] { return tab("stock-details-loading") != nullptr; }));
        tovik::test::settle();
        QWidget* loading = tab("stock-details-loading");
        // The wide form: a row of seven 88 x 40 tab placeholders, the movers' and the related
        // predictions' own placeholders beside the header's.
        int tabs = 0;
        // The tab placeholders are recognised by their size alone, so another widget of exactly 88
        // x 40 in here would be counted too.
        for (QWidget* w : loading->findChildren<QWidget*>())
            if (w->size() == QSize(88, 40)) ++tabs;
        EXPECT_EQ(tabs, width >= 600 ? 7 : 0) << width;
        EXPECT_EQ(loading->findChild<QWidget*>("stock-related-predictions") != nullptr, width >= 600)
            << width;
        EXPECT_EQ(loading->findChildren<QWidget*>("stock-section-shimmer").size(), 4) << width;
        // Nothing but the tab row (which scrolls) reaches past the window.
        QList<QWidget*> cards = loading->findChildren<QWidget*>("stock-section-shimmer");
        cards << loading->findChildren<QWidget*>("stock-gainers-losers");
        for (QWidget* w : cards)
            EXPECT_LE(w->mapTo(root.get(), QPoint(w->width(), 0)).x(), root->width()) << width;
        // Let through before the next width, so each turn starts with no request left waiting and
        // the placeholder is also seen to go away.
        repo->open("profile:AAPL");
        ASSERT_TRUE(tovik::test::spinUntil([&] { return tab("stock-details-loading") == nullptr; }));
    }
}

TEST_F(SymbolTabs, OverviewPictureAboutTitleAndTimelineRail) {
    // A picture address is enough for the logo to be a picture. With the company name emptied, the
    // heading is left as "About " with nothing after it.
    repo->profileValue.image = "https://logos.example/aapl.png";
    repo->profileValue.companyName.clear();
    open(1000);
    EXPECT_NE(tab("stock-details-logo"), nullptr);
    EXPECT_EQ(tab("stock-details-logo")->size(), QSize(72, 72));
    EXPECT_EQ(tab("stock-details-logo")->findChild<ui::TovikGlyph*>(), nullptr);  // a picture, not the glyph
    QWidget* about = tab("stock-company-about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(textsOf(about).first(), "About ");
    const QList<QWidget*> lines = page->findChildren<QWidget*>("stock-timeline-line");
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(lines.isEmpty());
    for (QWidget* l : lines) EXPECT_EQ(l->size(), QSize(2, 88));
}

TEST(StockCardPress, TheWholeCardEasesTo97PercentInItsOwnColourThenTheActionRuns) {
    int taps = 0;
    auto* body = new QWidget;
    body->setFixedSize(200, 80);
    auto* card = new GptStockCard(
        body, [&] { ++taps; }, QMargins(10, 10, 10, 10), QColor(200, 30, 30));
    ui::AppTheme root(card);
    root.resize(240, 120);
    root.show();
    tovik::test::settle();
    const QPoint inside(card->width() / 6, card->height() / 2);
    QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
    EXPECT_TRUE(card->isPressed());
    EXPECT_GT(card->scale(), 0.97);  // eased, not jumped
    // The condition is never true, so this simply runs the event loop for 180 ms. The press
    // animation has to be over by then for the exact 0.97 below.
    tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(180));
    EXPECT_DOUBLE_EQ(card->scale(), 0.97);
    EXPECT_NE(card->graphicsEffect(), nullptr);  // children scale with it
    const QColor pressed = root.grab().toImage().pixelColor(card->mapTo(&root, inside));
    // The card is red, 200, 30, 30. The limits leave room for slight blending but not for grey,
    // where red and green would be about equal.
    EXPECT_GT(pressed.red(), 150) << pressed.name().toStdString();  // its own colour, no grey flash
    EXPECT_LT(pressed.green(), 80) << pressed.name().toStdString();
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().center());
    // Releasing does not run the action at once; it follows from the event loop, and exactly once.
    EXPECT_EQ(taps, 0);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return taps == 1; }));
    // The effect is needed only while the card is scaled. It is gone when the card is back at full
    // size.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return card->graphicsEffect() == nullptr; }));
    EXPECT_DOUBLE_EQ(card->scale(), 1.0);

    // Without an action: inert.
    auto* inert = new GptStockCard(new QWidget);
    ui::AppTheme other(inert);
    other.show();
    QTest::mousePress(inert, Qt::LeftButton, {}, inert->rect().center());
    // A card without an action must not take the press at all, or it would look as if it could be
    // tapped.
    EXPECT_FALSE(inert->isPressed());
    EXPECT_DOUBLE_EQ(inert->scale(), 1.0);
}

TEST(StockTabBarLook, ChosenFillFromItsColoursAndARestyleWithoutATap) {
    int taps = 0;
    auto* bar = new GptStockTabBar(
        {"One", "Two", "Three"}, 0, [&](int) { ++taps; }, 0, 44);
    bar->setColors({.selectedBackground = QColor(0, 120, 255)});
    ui::AppTheme root(bar);
    root.resize(500, 60);
    root.show();
    tovik::test::settle();
    // Paints the window anew on each call and samples 8 px in from the pill's left edge at half
    // height, so the colour is the one shown at that moment.
    const auto fillAt = [&](int index) {
        QWidget* pill = bar->pill(index);
        return root.grab().toImage().pixelColor(pill->mapTo(&root, QPoint(8, pill->height() / 2)));
    };
    EXPECT_EQ(fillAt(0).blue(), 255) << fillAt(0).name().toStdString();
    // Chosen by the owner (as a swipe would): restyled once eased, no tap reported.
    bar->setCurrentIndex(2);
    // Runs the event loop for 260 ms, because the fill eases to the new pill and an earlier sample
    // could catch a colour in between.
    tovik::test::spinUntil([] { return false; }, std::chrono::milliseconds(260));
    EXPECT_EQ(fillAt(2).blue(), 255) << fillAt(2).name().toStdString();
    EXPECT_NE(fillAt(0).blue(), 255);
    EXPECT_EQ(taps, 0);
    // Pills are 6 apart, none after the last.
    EXPECT_EQ(bar->pill(1)->x() - (bar->pill(0)->x() + bar->pill(0)->width()), 6);
}

}  // namespace stock_symbol_tabs_test
