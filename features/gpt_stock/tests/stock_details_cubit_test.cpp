// The symbol page's state holder over a fake repository: whole state sequences, caches, stale
// answers and the lazily loaded tabs.
#include "features/gpt_stock/presentation/blocs/gpt_stock_details_cubit.h"
#include "features/gpt_stock/tests/stock_fake_repo.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_stock;
using Tab = GptStockDetailsTab;
using Fake = fakes::FakeStockRepo;

namespace {

// repo stands before cubit because members are built in that order and the cubit takes the repo.
struct DetailsFixture : ::testing::Test {
    std::shared_ptr<Fake> repo = std::make_shared<Fake>();
    std::shared_ptr<GptStockDetailsCubit> cubit = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
    // Also runs after NothingAfterClose, which has closed the cubit itself, so a second close must
    // do no harm.
    void TearDown() override { tovik::test::runSync(cubit->close()); }
};

}  // namespace

TEST_F(DetailsFixture, OverviewLoadsSixPartsThenTheSelectedRange) {
    tovik::test::StateRecorder states(*cubit);
    tovik::test::runSync(cubit->loadOverview());
    // The order counts: the 1M chart is the sixth part, and the selected range, 1D, is asked for
    // last.
    EXPECT_EQ(repo->calls, (QStringList{"profile:AAPL", "peers:AAPL", "movers", "symbolPredictions:AAPL",
                                        "financials:AAPL", "chart:1M", "chart:1D"}));

    GptStockDetailsState s = GptStockDetailsState::initial("AAPL");
    QList<GptStockDetailsState> expected;
    s.overviewLoading = true;
    expected << s;
    // The parts, the end of overviewLoading and the start of chartLoading come as one state;
    // splitting them would add a fourth and fail the comparison below.
    s.overviewLoading = false;
    s.profile = repo->profileValue;
    s.peers = {StockPeer{.symbol = "MSFT"}};
    s.gainers = repo->moversValue.gainers;
    s.losers = repo->moversValue.losers;
    s.predictions = {PredictionQuestion{.question = "Up?"}};
    s.financials = StockFinancials{.periods = {FinancialPeriod{.period = "2024-09-30"}}};
    // Newest first, and present before the 1D chart arrives, so the entries cannot come from that
    // chart.
    s.timelineEntries = {
        {"Jan 05, 2024", "$102.00"}, {"Jan 04, 2024", "$99.50"}, {"Jan 03, 2024", "$101.00"}};
    s.chartLoading = true;
    expected << s;
    const StockChart day = Fake::chartOf("1D", "AAPL");
    s.chart = day;
    s.chartValues = day.values;
    s.chartPrice = day.price;
    s.chartChange = day.change;
    s.chartChangePercent = day.changePercentage;
    s.chartLoading = false;
    expected << s;
    ASSERT_TRUE(states.waitForCount(3));
    // Compares the whole sequence, so an extra or reordered state fails as well.
    EXPECT_EQ(states.values(), expected);

    // 1M came with the overview: one state, no request. The Financial tab needs no request either.
    tovik::test::runSync(cubit->selectChartRange("1M"));
    EXPECT_EQ(cubit->state().chart, Fake::chartOf("1M", "AAPL"));
    tovik::test::runSync(cubit->selectTab(Tab::financial));
    tovik::test::runSync(cubit->selectChartRange("1M"));  // the same range: nothing
    EXPECT_EQ(repo->calls.size(), 7);
    ASSERT_TRUE(states.waitForCount(5));
    EXPECT_EQ(states.values().size(), 5);  // 1M shown, Financial selected
}

TEST_F(DetailsFixture, OptionalPartsFallBackRequiredOnesFail) {
    repo->failures.insert("movers", "down");
    repo->failures.insert("financials:AAPL", "down");
    tovik::test::runSync(cubit->loadOverview());
    EXPECT_TRUE(cubit->state().gainers.isEmpty());
    EXPECT_EQ(cubit->state().overviewError, std::nullopt);
    EXPECT_EQ(cubit->state().financials, std::nullopt);
    // Without financials from the overview the first selection requests them.
    tovik::test::runSync(cubit->selectTab(Tab::financial));
    // One request from the failed overview, one from the tab.
    EXPECT_EQ(repo->calls.count("financials:AAPL"), 2);

    // A second cubit over the same repo, where movers and financials still fail with "down". The
    // message expected below is the profile's, so the optional failures must not set it.
    auto other = std::make_shared<GptStockDetailsCubit>(repo, "AAPL");
    repo->failures.insert("profile:AAPL", "Unexpected stock response.");
    tovik::test::runSync(other->loadOverview());
    EXPECT_FALSE(other->state().overviewLoading);
    EXPECT_EQ(other->state().overviewError, QString("Unexpected stock response."));
    EXPECT_EQ(other->state().profile, std::nullopt);
    // TearDown closes the fixture's cubit, not this one.
    tovik::test::runSync(other->close());
}

TEST_F(DetailsFixture, AStaleRangeIsNeitherShownNorCached) {
    tovik::test::runSync(cubit->loadOverview());
    repo->hold("chart:5D");
    // Not awaited: with its gate shut, this request stays open while 1Y is chosen and finishes
    // first.
    cubit->selectChartRange("5D");
    tovik::test::runSync(cubit->selectChartRange("1Y"));
    repo->open("chart:5D");
    // Lets the late 5D answer come in before the checks that it changed nothing.
    tovik::test::settle();
    EXPECT_EQ(cubit->state().chartRange, "1Y");
    EXPECT_EQ(cubit->state().chart, Fake::chartOf("1Y", "AAPL"));
    tovik::test::runSync(cubit->selectChartRange("5D"));  // not cached: asked again
    // The held request and this one; a single call would mean that the dropped answer had been
    // cached.
    EXPECT_EQ(repo->calls.count("chart:5D"), 2);
}

TEST_F(DetailsFixture, AStaleFailureLeavesTheNewerSelectionAlone) {
    tovik::test::runSync(cubit->loadOverview());
    repo->hold("chart:5D");
    repo->hold("chart:1Y");
    repo->failures.insert("chart:5D", "down");
    cubit->selectChartRange("5D");
    cubit->selectChartRange("1Y");
    repo->open("chart:5D");
    tovik::test::settle();
    // The 5D failure must not end the loading that now belongs to 1Y.
    EXPECT_TRUE(cubit->state().chartLoading);
    EXPECT_EQ(cubit->state().chartRange, "1Y");
    repo->open("chart:1Y");
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !cubit->state().chartLoading; }));
    EXPECT_EQ(cubit->state().chartValues, Fake::chartOf("1Y", "AAPL").values);

    // A failure of the range on show ends the loading and empties the values, without a message.
    repo->failures.insert("chart:6M", "down");
    tovik::test::runSync(cubit->selectChartRange("6M"));
    EXPECT_FALSE(cubit->state().chartLoading);
    EXPECT_TRUE(cubit->state().chartValues.isEmpty());
    // chart keeps the last good answer, 1Y, while chartValues is empty, so the two need not agree
    // after a failure.
    EXPECT_EQ(cubit->state().chart, Fake::chartOf("1Y", "AAPL"));
}

TEST_F(DetailsFixture, TabsLoadOnceAndRefreshOnlyTheCurrentOne) {
    tovik::test::runSync(cubit->loadOverview());
    for (const Tab tab : {Tab::earnings, Tab::holders, Tab::predictions, Tab::historical, Tab::analysis}) {
        tovik::test::runSync(cubit->selectTab(tab));
        // The second selection must make no request; the counts of 1 below depend on it.
        tovik::test::runSync(cubit->selectTab(tab));
    }
    for (const char* key : {"symbolEarnings:AAPL", "holders:AAPL", "historical:AAPL", "analysis:AAPL"})
        EXPECT_EQ(repo->calls.count(key), 1) << key;
    // The overview's predictions do not count as the tab's load.
    EXPECT_EQ(repo->calls.count("symbolPredictions:AAPL"), 2);
    EXPECT_EQ(cubit->state().history,
              (QList<HistoricalRow>{HistoricalRow{.date = "2024-01-05", .close = 10}}));

    repo->calls.clear();
    tovik::test::runSync(cubit->refresh());  // the Analysis tab is on show
    EXPECT_EQ(repo->calls, QStringList{"analysis:AAPL"});

    // A failed tab keeps its data, records the message and loads again on the next selection.
    repo->failures.insert("holders:AAPL", "Server error occurred (500)");
    // Holders were loaded in the loop, so selecting the tab asks for nothing; the failure comes
    // through the refresh.
    tovik::test::runSync(cubit->selectTab(Tab::holders));
    tovik::test::runSync(cubit->refresh());
    EXPECT_EQ(cubit->state().holdersError, QString("Server error occurred (500)"));
    EXPECT_EQ(cubit->state().holders.size(), 1);
    repo->failures.clear();
    tovik::test::runSync(cubit->refresh());
    EXPECT_EQ(cubit->state().holdersError, std::nullopt);

    // The overview's refresh asks every range again.
    repo->calls.clear();
    tovik::test::runSync(cubit->selectTab(Tab::overview));
    tovik::test::runSync(cubit->refresh());
    // loadOverview had already loaded 1D, so a new request means that the refresh did not take it
    // from the cache.
    EXPECT_TRUE(repo->calls.contains("chart:1D"));
}

TEST_F(DetailsFixture, PredictionsQueryAndTimeline) {
    tovik::test::StateRecorder states(*cubit);
    cubit->setPredictionsQuery("  fed  ");
    // Equal to the trimmed query already held, so no state follows. The second clear below is the
    // same.
    cubit->setPredictionsQuery("fed");
    EXPECT_EQ(cubit->state().predictionsQuery, "fed");
    cubit->clearPredictionsQuery();
    cubit->clearPredictionsQuery();
    ASSERT_TRUE(states.waitForCount(2));
    // Waiting for two would pass even with a third on its way; settling first lets it show up in
    // the count.
    tovik::test::settle();
    EXPECT_EQ(states.values().size(), 2);

    // The order is turned round, the second value first, and a label that is not a date, 09:30, is
    // kept as it stands.
    StockChart two{.values = {1, 2}, .labels = {"2024-01-05", "09:30"}};
    EXPECT_EQ(GptStockDetailsCubit::datedTextEntries(two),
              (QList<StockTimelineEntry>{{"09:30", "$2.00"}, {"Jan 05, 2024", "$1.00"}}));
    // A value without a label gives no entry.
    EXPECT_TRUE(GptStockDetailsCubit::datedTextEntries(StockChart{.values = {1}}).isEmpty());
}

TEST_F(DetailsFixture, NothingAfterClose) {
    repo->hold("profile:AAPL");
    // Left running: overviewLoading is set and the profile is still held when close comes.
    cubit->loadOverview();
    tovik::test::runSync(cubit->close());
    repo->open("profile:AAPL");
    tovik::test::settle();
    // Still true because the answer that could have ended the loading came after close, and no
    // state may follow that.
    EXPECT_TRUE(cubit->state().overviewLoading);
}
