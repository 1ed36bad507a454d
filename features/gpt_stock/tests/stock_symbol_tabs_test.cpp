// The symbol page's tabs as a person reads them: the tab strip at 700 px, and each tab's rows,
// order and section texts from a fixed set of data.
#include "features/gpt_stock/presentation/widgets/gpt_stock_mover_cards.h"
#include "features/gpt_stock/tests/stock_page_fixture.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_stock;

namespace {

// The texts of a table's rows, cell by cell.
QList<QStringList> rowsOf(QWidget* within) {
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
    h->setValue(h->maximum());
    const int end = h->value();
    tovik::test::settle();
    QWidget* analysis = bar()->pill(6);
    const QPoint at = analysis->mapTo(root.get(), analysis->rect().center());
    ASSERT_TRUE(root->rect().contains(at));
    QTest::mouseClick(analysis, Qt::LeftButton, {}, analysis->rect().center());
    waitTab(6);
    // The rebuilt strip is where it was: the same point is still "Analysis", and "Historical
    // Data" beside it takes the next click.
    EXPECT_EQ(bar()->scrollArea()->horizontalScrollBar()->value(), end);
    QWidget* under = root->childAt(at);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->objectName(), "stock-tab-6");
    QWidget* historical = bar()->pill(5);
    QTest::mouseClick(historical, Qt::LeftButton, {}, historical->rect().center());
    waitTab(5);
    EXPECT_EQ(root->childAt(at)->objectName(), "stock-tab-6");
    EXPECT_EQ(int(cubit->state().tab), 5);
}

TEST_F(SymbolTabs, HistoricalRowsAndTheirVolumeColumnReachableAt700) {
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
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"Date", "Open", "High", "Low", "Close", "Volume"}));
    EXPECT_EQ(rows[1], (QStringList{"05 Mar, 2025", "$10.00", "-", "-", "$-12.50", "1.25M"}));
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
    QWidget* volume =
        t->findChildren<QWidget*>("stock-table-row").first()->findChildren<ui::TovikText*>().last();
    const QRect inView(volume->mapTo(scroll->viewport(), QPoint()), volume->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView)) << inView.x() << " " << inView.width();

    // A wide window: the table fills its card.
    root->resize(1400, 900);
    tovik::test::settle();
    scroll = tab("stock-historical-tab")->findChild<QScrollArea*>("stock-table");
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(scroll->widget()->width(), 820);
}

TEST_F(SymbolTabs, HistoricalPlaceholderWhileLoadingEvenWithRowsAndTheEmptyText) {
    open(1000);
    tap(5);
    repo->hold("historical:AAPL");
    auto* refresh = page->findChild<ui::TovikPullToRefresh*>();
    refresh->triggerRefresh();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return tab("stock-historical-loading") != nullptr; }));
    EXPECT_FALSE(cubit->state().history.isEmpty());
    repo->historyValue.clear();
    repo->open("historical:AAPL");
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !cubit->state().historyLoading; }));
    tovik::test::settle();
    EXPECT_EQ(textsOf(tab("stock-historical-tab")), QStringList{"No historical data available."});
}

TEST(StockMoverGrid, ColumnsAndWidthsByTheWidthOffered) {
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
    for (const auto& c : cases) EXPECT_EQ(gptStockMoverGrid(c.width, c.count), c.grid) << c.width;
}

TEST_F(SymbolTabs, GainersAndLosersFitWithoutScrollBarsAt700) {
    repo->moversValue.gainers = {StockQuote{.symbol = "NVDA", .name = "NVIDIA", .changePercentage = 3.5},
                                 StockQuote{.symbol = "AMD", .changePercentage = 0.0},
                                 StockQuote{.symbol = "TSLA", .changePercentage = 1}};
    repo->moversValue.losers = {StockQuote{.symbol = "INTC", .changePercentage = -2.25}};
    for (const int width : {700, 1400, 420}) {
        open(width);
        QWidget* section = page->findChild<QWidget*>("stock-gainers-losers");
        ASSERT_NE(section, nullptr);
        for (QScrollBar* b : section->findChildren<QScrollBar*>()) EXPECT_FALSE(b->isVisible()) << width;
        const QList<QWidget*> cards = section->findChildren<QWidget*>("stock-mover");
        ASSERT_EQ(cards.size(), 4);
        for (QWidget* card : cards) {
            EXPECT_TRUE(card->isVisible());
            if (width >= 600)  // the grid: every card whole inside the section, none cut at the bottom
                EXPECT_TRUE(section->rect().contains(QRect(card->mapTo(section, QPoint()), card->size())))
                    << width << " " << card->accessibleName().toStdString();
        }
        const QStringList texts = textsOf(section);
        EXPECT_TRUE(texts.contains("+3.50%") && texts.contains("+0.00%") && texts.contains("-2.25%"))
            << width;
    }
}
