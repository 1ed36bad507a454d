// The stock views offscreen: the price chart's forms, the symbol page's layouts by width, tabs
// requested once, a seen range from the cache and pull-to-refresh of the current tab only.
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"
#include "features/gpt_stock/presentation/pages/gpt_stock_details_page.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_cards.h"
#include "features/gpt_stock/presentation/widgets/gpt_stock_graph_widget.h"
#include "features/gpt_stock/tests/stock_page_fixture.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/refresh/tovik_pull_to_refresh.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QAreaSeries>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>

#include <gtest/gtest.h>

namespace stock_views_test {

using namespace tovik;
using namespace tovik::gpt_stock;
using Fake = fakes::FakeStockRepo;

namespace {

QString changeTextOf(QWidget* w) {
    // A missing label gives an empty text, so a comparison fails with a readable message instead
    // of a crash.
    auto* t = w->findChild<ui::TovikText*>(QStringLiteral("stock-change-text"));
    return t ? t->text() : QString();
}

}  // namespace

TEST(StockGraphTest, OneValueIsTheEmptyCardTwoDrawTheCurveAndTheDashedLine) {
    GptStockGraphOptions o;
    // One point can't make a line, so the empty card takes the chart's place and no chart view is
    // built.
    o.chart.values = {5};
    std::unique_ptr<QWidget> one(gptStockGraphWidget(o));
    EXPECT_NE(one->findChild<QWidget*>("stock-graph-empty"), nullptr);
    EXPECT_EQ(one->findChild<QChartView*>(), nullptr);

    // The values rise from 5 to 6 while the change is negative. That is on purpose: it shows which
    // of the two decides the curve's colour.
    o.chart = StockChart{.symbol = "AAPL", .values = {5, 6}, .change = -1.5, .changePercentage = -0.42};
    o.selectedRange = "2W";  // not offered: the picker shows 1D
    std::unique_ptr<QWidget> two(gptStockGraphWidget(o));
    auto* view = two->findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    // Mouse events pass through the chart to what lies beneath it.
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(view->height(), 220);
    QList<QLineSeries*> lines;
    QAreaSeries* area = nullptr;
    // Only series added to the chart itself are listed. The area's upper edge belongs to the area
    // and is not counted among the lines.
    for (QAbstractSeries* s : view->chart()->series()) {
        if (auto* a = qobject_cast<QAreaSeries*>(s))
            area = a;
        else if (auto* l = qobject_cast<QLineSeries*>(s))
            lines << l;
    }
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(lines.size(), 2);  // the dashed first-value line behind the area, the curve's edge above it
    EXPECT_EQ(lines[0]->pen().style(), Qt::CustomDashLine);
    // Both ends lie at 5, the first value, so the line is level.
    EXPECT_EQ(lines[0]->points().first().y(), 5);
    EXPECT_EQ(lines[0]->points().last().y(), 5);
    EXPECT_GT(area->upperSeries()->count(), 2);  // sampled spline, not the two knots
    // The colour follows the sign of the change, -1.5, and not the direction of the values.
    EXPECT_EQ(lines[1]->pen().color(), core::tokens::color::trendDown);
    EXPECT_EQ(lines[1]->count(), area->upperSeries()->count());
    EXPECT_EQ(two->findChild<QComboBox*>("stock-range-picker")->currentText(), "1D");
    EXPECT_EQ(changeTextOf(two.get()), "$-1.50 (-0.42%)");

    o.chart.change = 2.0;
    // A missing percentage reads as zero with a plus sign. A missing change, as in the empty chart
    // below, leaves out the dollar amount altogether.
    o.chart.changePercentage.reset();
    std::unique_ptr<QWidget> up(gptStockGraphWidget(o));
    EXPECT_EQ(changeTextOf(up.get()), "$2.00 (+0.00%)");
    EXPECT_EQ(gptStockChangeText(StockChart{}), "(+0.00%)");
    // The chart still has its two values, so loading takes precedence over data that could be
    // drawn.
    o.isLoading = true;
    std::unique_ptr<QWidget> loading(gptStockGraphWidget(o));
    EXPECT_NE(loading->findChild<QWidget*>("stock-graph-loading"), nullptr);
}

using fakes::StockPageFixture;

TEST_F(StockPageFixture, LayoutsByWidth) {
    // 599 and 600 stand on either side of the first boundary, and 840 has the two-column form.
    const struct {
        int width;
        const char* layout;
    } cases[] = {
        {599, "stock-details-compact"}, {600, "stock-details-stacked"}, {840, "stock-details-two-columns"}};
    for (const auto& c : cases) {
        // The old window goes before its cubit is replaced, so no page is left showing a cubit the
        // test has let go.
        root.reset();
        cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
        open(c.width);
        EXPECT_EQ(layoutName(), c.layout) << c.width;
        // The description shows beside every tab in the wider layouts, on the Overview only when narrow.
        EXPECT_NE(page->findChild<QWidget*>("stock-company-about"), nullptr);
        tap(3);
        EXPECT_EQ(page->findChild<QWidget*>("stock-company-about") != nullptr, c.width >= 600) << c.width;
    }
}

TEST_F(StockPageFixture, TabsOnceCachedRangesAndRefreshOfTheCurrentTab) {
    open(1000);
    // Tabs 3 and 5 are visited twice. The counts below stay at one only if a second visit uses
    // what was already loaded.
    for (int tab : {1, 2, 3, 4, 5, 6, 3, 5}) tap(tab);
    for (const char* key : {"symbolEarnings:AAPL", "holders:AAPL", "historical:AAPL", "analysis:AAPL"})
        EXPECT_EQ(repo->calls.count(key), 1) << key;
    EXPECT_EQ(repo->calls.count("financials:AAPL"), 1);  // came with the overview
    EXPECT_NE(page->findChild<QWidget*>("stock-historical-tab"), nullptr);

    tap(0);
    const qsizetype before = repo->calls.size();
    auto* picker = page->findChild<QComboBox*>("stock-range-picker");
    ASSERT_NE(picker, nullptr);
    const int month = picker->findText("1M");
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it itself in place of a click in the list.
    emit picker->activated(month);  // seen with the overview: from the cache
    ASSERT_TRUE(tovik::test::spinUntil([&] { return cubit->state().chartRange == "1M"; }));
    EXPECT_EQ(repo->calls.size(), before);

    tap(5);
    // Cleared after the tab is open, so the list holds only what the refresh requests. Comparing
    // the whole list then shows that no other tab, nor the profile, was loaded again.
    repo->calls.clear();
    auto* refresh = page->findChild<ui::TovikPullToRefresh*>();
    refresh->triggerRefresh();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !refresh->isRefreshing(); }));
    EXPECT_EQ(repo->calls, QStringList{"historical:AAPL"});
}

TEST_F(StockPageFixture, ErrorScreenRetries) {
    // The failure has to be in place before the page is made, because the first load is the one
    // that must fail.
    repo->failures.insert("profile:AAPL", "Unexpected stock response.");
    page = makeGptStockDetailsPage(cubit);
    root = std::make_unique<ui::AppTheme>(page);
    root->resize(800, 700);
    root->show();
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return page->findChild<QWidget*>("stock-details-error") != nullptr; }));
    // Removed before the click, so that the second request succeeds.
    repo->failures.clear();
    auto* retry = qobject_cast<QAbstractButton*>(page->findChild<QWidget*>("stock-details-retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    // The pull-to-refresh widget serves as the sign that the loaded page has replaced the error
    // screen.
    ASSERT_TRUE(
        tovik::test::spinUntil([&] { return page->findChild<ui::TovikPullToRefresh*>() != nullptr; }));
}

}  // namespace stock_views_test
