// The market home's state holder over a fake repository: the tabs' loads with their required and
// optional parts, the caches of charts, days and sectors, stale answers and failures, and the
// politicians' filter, sort and pages.
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_cubit.h"
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"
#include "features/gpt_stock/tests/stock_fake_repo.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_stock;
using HomeTab = GptStockHomeTab;
using Fake = fakes::FakeStockRepo;
using tovik::test::runSync;
using tovik::test::settle;

namespace {

// A fixed day keeps keys such as "earnings:2025-03-05" independent of the machine's clock.
const QDate kToday(2025, 3, 5);

// Each test gets a fresh repository and cubit, so no cache or recorded call carries over. repo has
// to stay declared before cubit, whose initialiser uses it.
struct HomeFixture : ::testing::Test {
    std::shared_ptr<Fake> repo = [] {
        auto r = std::make_shared<Fake>();
        // These tests switch between symbols, so a chart's key has to tell AAPL's 1D from MSFT's.
        r->chartKeyWithSymbol = true;
        // The order matters: the first quote is the one the cubit selects after a load.
        r->quotesValue = {StockQuote{.symbol = "AAPL"}, StockQuote{.symbol = "MSFT"}};
        return r;
    }();
    std::shared_ptr<GptStockHomeCubit> cubit = std::make_shared<GptStockHomeCubit>(repo, kToday);
    void TearDown() override { runSync(cubit->close()); }
    const GptStockHomeState& st() const { return cubit->state(); }
};

QList<EarningsItem> earningsOf(int n) {
    QList<EarningsItem> out;
    for (int i = 0; i < n; ++i) out.append(EarningsItem{.symbol = QString("E%1").arg(i)});
    return out;
}

// A date left out is passed on as a default StockDate, which stands for a missing date in the
// tests below.
PoliticianTrade trade(QString name, QString symbol, QString amount = {}, StockDate tx = {},
                      StockDate disc = {}) {
    PoliticianTrade t;
    t.name = std::move(name);
    t.symbol = std::move(symbol);
    t.amount = std::move(amount);
    t.transactionDate = tx;
    t.disclosureDate = disc;
    return t;
}

QDateTime at(int y, int m, int d, int h = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// A trade without a symbol is listed under its name, so it stays visible in a compared order.
QStringList symbols(const QList<PoliticianTrade>& ts) {
    QStringList out;
    for (const auto& t : ts) out << (t.symbol.isEmpty() ? t.name : t.symbol);
    return out;
}

}  // namespace

TEST_F(HomeFixture, UsMarketLoadsEightPartsThenTheFirstQuotesChart) {
    // Made before the load, so that the first loading state is recorded too.
    tovik::test::StateRecorder states(*cubit);
    runSync(cubit->loadInitial());
    // The list fixes the order as well as the number of calls. The chart comes last because its
    // key needs the symbol of the first quote.
    EXPECT_EQ(repo->calls,
              (QStringList{"marketQuotes", "heatmap", "movers", "marketSentiment", "topCrypto",
                           "equitySectors", "fixedIncome", "predictions:Finance", "chart:AAPL|1D"}));
    // One state is changed step by step and copied into the list at each point where the cubit
    // should emit. Comparing whole states also shows that no other field moved. The optional
    // answers are empty in the fake, so they leave no trace here.
    GptStockHomeState s = GptStockHomeState::initial(kToday);
    QList<GptStockHomeState> expected;
    s.usLoading = true;
    expected << s;
    // The end of the load, the data, the selected symbol and the chart's own loading flag arrive
    // in one state; there is none with quotes but no selection.
    s.usLoading = false;
    s.quotes = repo->quotesValue;
    s.gainers = repo->moversValue.gainers;
    s.losers = repo->moversValue.losers;
    s.selectedSymbol = "AAPL";
    s.chartLoading = true;
    expected << s;
    const StockChart c = Fake::chartOf("1D", "AAPL");
    s.chartValues = c.values;
    s.chartPrice = c.price;
    s.chartChange = c.change;
    s.chartChangePercent = c.changePercentage;
    s.chartLoading = false;
    expected << s;
    ASSERT_TRUE(states.waitForCount(3));
    EXPECT_EQ(states.values(), expected);

    // Loaded: selecting the tab again, the same quote or the same range sends nothing.
    repo->calls.clear();
    runSync(cubit->selectTab(HomeTab::usMarket));
    runSync(cubit->selectQuote("AAPL"));
    runSync(cubit->selectChartRange("1D"));
    runSync(cubit->loadInitial());
    EXPECT_TRUE(repo->calls.isEmpty());

    // Without quotes: no symbol, no chart.
    repo->quotesValue.clear();
    // A second cubit is needed because the first counts as loaded. It shares the repository but
    // starts with its own state.
    auto empty = std::make_shared<GptStockHomeCubit>(repo, kToday);
    repo->calls.clear();
    runSync(empty->loadInitial());
    // Joined into one text so that a chart call is found whatever its symbol and range; contains()
    // on the list would need the full key.
    EXPECT_FALSE(repo->calls.join(',').contains("chart"));
    EXPECT_EQ(empty->state().selectedSymbol, std::nullopt);
    EXPECT_FALSE(empty->state().chartLoading);
    // TearDown() closes the fixture's cubit only, so the extra one is closed here.
    runSync(empty->close());
}

TEST_F(HomeFixture, OptionalPartsFallBackARequiredOneFailsTheLoad) {
    repo->sentimentValue = MarketSentiment{.sentiment = "Bullish"};
    // Two optional parts fail at once, and both failures stay set through the refreshes below.
    repo->failures.insert("equitySectors", "down");
    repo->failures.insert("predictions:Finance", "down");
    runSync(cubit->loadInitial());
    EXPECT_EQ(st().sentiment->sentiment, "Bullish");
    EXPECT_EQ(st().usError, std::nullopt);

    // A failing sentiment clears it on the US Market load...
    repo->failures.insert("marketSentiment", "down");
    runSync(cubit->refresh());
    // The earlier "Bullish" is not kept: a failed sentiment counts as having none.
    EXPECT_EQ(st().sentiment, std::nullopt);
    EXPECT_EQ(st().usError, std::nullopt);

    // ...but a failing movers fails the whole load and keeps the data.
    repo->failures.insert("movers", "Server error occurred (500)");
    runSync(cubit->refresh());
    EXPECT_FALSE(st().usLoading);
    // The failure's message reaches the state word for word.
    EXPECT_EQ(st().usError, QString("Server error occurred (500)"));
    EXPECT_EQ(st().quotes.size(), 2);
    // Not loaded: leaving and coming back loads again.
    runSync(cubit->selectTab(HomeTab::politicians));
    // Cleared after the visit to the other tab, so the list holds only what the return asks for.
    repo->calls.clear();
    repo->failures.remove("movers");
    runSync(cubit->selectTab(HomeTab::usMarket));
    EXPECT_TRUE(repo->calls.contains("marketQuotes"));
    EXPECT_EQ(st().usError, std::nullopt);
}

TEST_F(HomeFixture, CryptoSkipsWhatTheUsMarketBrought) {
    repo->equityValue = {MarketSector{.name = "Tech"}};
    repo->fixedValue = {MarketSector{.name = "10Y"}};
    repo->cryptoValue = {CryptoQuote{.symbol = "BTC"}};
    repo->sentimentValue = MarketSentiment{.sentiment = "Bullish"};
    runSync(cubit->loadInitial());
    repo->calls.clear();
    // Comes into play only if the crypto tab asks for the sentiment again; the US Market load has
    // already brought it.
    repo->failures.insert("marketSentiment", "down");
    runSync(cubit->selectTab(HomeTab::crypto));
    // Sentiment present and sectors present: not asked; no news yet: movers asked.
    EXPECT_EQ(repo->calls, (QStringList{"cryptoList", "predictions:Crypto", "movers"}));
    EXPECT_EQ(st().crypto.size(), 1);
    EXPECT_EQ(st().sentiment->sentiment, "Bullish");
    EXPECT_EQ(st().equitySectors.size(), 1);

    // Only the coin list is required.
    repo->failures.insert("cryptoList", "Unexpected stock response.");
    // refresh() works on the selected tab, so the failure ends up in cryptoError. The coin from
    // the earlier load stays in the state, as the quotes did after a failed US Market load.
    runSync(cubit->refresh());
    EXPECT_EQ(st().cryptoError, QString("Unexpected stock response."));
    EXPECT_FALSE(st().cryptoLoading);
    EXPECT_EQ(st().crypto.size(), 1);
}

TEST_F(HomeFixture, ChartSelectionsLastOneWinsAndCacheHitsSendNothing) {
    runSync(cubit->loadInitial());
    // 5D's answer arrives after 1Y was picked: neither shown nor cached.
    repo->hold("chart:AAPL|5D");
    // Started without runSync, so it stays at its gate while the next selection runs to its end.
    cubit->selectChartRange("5D");
    runSync(cubit->selectChartRange("1Y"));
    repo->open("chart:AAPL|5D");
    settle();
    EXPECT_EQ(st().chartRange, "1Y");
    // Differs from the -1.5 of the 1D chart shown at first. 5D would give 2.0 as well, so it is
    // the call count below that shows the late answer was dropped.
    EXPECT_EQ(st().chartChange, 2.0);
    EXPECT_FALSE(st().chartLoading);
    runSync(cubit->selectChartRange("5D"));
    // One call for the dropped answer and one for this selection; had the late answer been cached,
    // the count would be 1. From here on AAPL's 5D chart is in the cache.
    EXPECT_EQ(repo->calls.count("chart:AAPL|5D"), 2);

    // A then B before A's chart: only B cached.
    repo->hold("chart:MSFT|5D");
    repo->hold("chart:NVDA|5D");
    cubit->selectQuote("MSFT");
    cubit->selectQuote("NVDA");
    repo->open("chart:MSFT|5D");
    settle();
    EXPECT_TRUE(st().chartLoading);  // still waiting for NVDA
    repo->open("chart:NVDA|5D");
    // Waits for the flag to change; ASSERT ends the test if it does not, as the checks below need
    // NVDA's chart to be there.
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !st().chartLoading; }));
    EXPECT_EQ(st().selectedSymbol, QString("NVDA"));
    repo->calls.clear();
    runSync(cubit->selectQuote("AAPL"));  // AAPL|5D cached
    runSync(cubit->selectQuote("NVDA"));  // cached
    runSync(cubit->selectQuote("MSFT"));  // dropped before: asked again
    // One call for three selections: the two cached charts were shown without asking.
    EXPECT_EQ(repo->calls, QStringList{"chart:MSFT|5D"});

    // A stale failure leaves the newer selection alone.
    repo->hold("chart:AAPL|6M");
    repo->hold("chart:AAPL|YTD");
    repo->failures.insert("chart:AAPL|6M", "down");
    // Back to a symbol whose 5D chart is cached, so the two held ranges are the only calls in
    // flight.
    runSync(cubit->selectQuote("AAPL"));
    cubit->selectChartRange("6M");
    cubit->selectChartRange("YTD");
    // Lets the 6M call go on to its failure after YTD has been picked. Neither the loading flag
    // nor the error may change for it.
    repo->open("chart:AAPL|6M");
    settle();
    EXPECT_TRUE(st().chartLoading);
    EXPECT_EQ(st().usError, std::nullopt);
    repo->open("chart:AAPL|YTD");
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !st().chartLoading; }));
    EXPECT_FALSE(st().chartValues.isEmpty());

    // The failure of the chart on show: empty chart, message in usError, nothing cached.
    repo->failures.insert("chart:AAPL|5Y", "down");
    runSync(cubit->selectChartRange("5Y"));
    EXPECT_FALSE(st().chartLoading);
    EXPECT_TRUE(st().chartValues.isEmpty());
    EXPECT_EQ(st().usError, QString("down"));

    // A refresh empties every chart and selects the first quote again.
    repo->failures.clear();
    // Moves the selection off the first quote, so that finding AAPL afterwards shows that the
    // refresh reset it.
    runSync(cubit->selectQuote("MSFT"));
    repo->calls.clear();
    runSync(cubit->refresh());
    EXPECT_EQ(st().selectedSymbol, QString("AAPL"));
    // The symbol goes back to the first quote but the chosen range stays, so the chart asked for
    // is AAPL's 5Y and not 1D.
    EXPECT_TRUE(repo->calls.contains("chart:AAPL|5Y"));
    // A range chosen without a symbol is only recorded.
    auto bare = std::make_shared<GptStockHomeCubit>(repo, kToday);
    repo->calls.clear();
    runSync(bare->selectChartRange("1M"));
    EXPECT_EQ(bare->state().chartRange, "1M");
    EXPECT_TRUE(repo->calls.isEmpty());
    runSync(bare->close());
}

TEST_F(HomeFixture, EarningsByDayPagesAndStaleDays) {
    repo->earningsByDay.insert("2025-03-05", earningsOf(25));
    repo->earningsByDay.insert("2025-03-06", earningsOf(3));
    runSync(cubit->selectTab(HomeTab::earnings));
    // 25 entries at ten a page make 10, 10 and 5.
    EXPECT_EQ(st().earningsPageCount(), 3);
    QList<int> sizes;
    for (int p = 0; p < 3; ++p) {
        cubit->earningsPage(p);
        sizes << int(st().visibleEarnings().size());
    }
    EXPECT_EQ(sizes, (QList<int>{10, 10, 5}));
    // Both lie outside pages 0 to 2, and page 2 is still on show after them.
    cubit->earningsPage(-1);
    cubit->earningsPage(3);
    EXPECT_EQ(st().earningsPage, 2);

    // A day left before its answer: cached, not shown; then shown at once without a placeholder.
    repo->hold("earnings:2025-03-06");
    cubit->selectEarningsDate(QDate(2025, 3, 6));
    // 5 March was loaded with the tab, so this shows it again while the call for the 6th is still
    // held.
    runSync(cubit->selectEarningsDate(QDate(2025, 3, 5)));  // cached
    EXPECT_FALSE(st().earningsLoading);
    // Changing the day goes back to the first page; it was 2 before.
    EXPECT_EQ(st().earningsPage, 0);
    repo->open("earnings:2025-03-06");
    settle();
    EXPECT_EQ(st().earnings.size(), 25);
    // Started only now, so it records nothing but this selection. A placeholder would show up as
    // an extra state.
    tovik::test::StateRecorder states(*cubit);
    runSync(cubit->selectEarningsDate(QDate(2025, 3, 6)));
    ASSERT_TRUE(states.waitForCount(1));
    // Gives a second state time to arrive before the count is checked; waiting for one state alone
    // would miss it.
    settle();
    EXPECT_EQ(states.values().size(), 1);
    EXPECT_FALSE(states.values().first().earningsLoading);
    EXPECT_EQ(st().earnings.size(), 3);
    EXPECT_EQ(st().earningsDateWindowCenter, kToday);  // the strip stays unless asked

    // A picked day becomes the window's centre; a refresh asks the current day again.
    repo->calls.clear();
    // The second argument asks for the window to move along with the day; the earlier selections
    // left it out and the centre stayed at kToday.
    runSync(cubit->selectEarningsDate(QDate(2025, 4, 1), true));
    EXPECT_EQ(st().earningsDateWindowCenter, QDate(2025, 4, 1));
    EXPECT_EQ(home_rules::stripDays(st().earningsDateWindowCenter).at(3),
              QDate(2025, 4, 1));  // the fourth of seven
    runSync(cubit->refresh());
    // The first call is the selection's and the second the refresh's, so a refresh goes past the
    // cache of days.
    EXPECT_EQ(repo->calls, (QStringList{"earnings:2025-04-01", "earnings:2025-04-01"}));

    // A failure for a day left behind leaves the newer day alone; one for the day on show empties it.
    repo->hold("earnings:2025-04-02");
    repo->failures.insert("earnings:2025-04-02", "down");
    // The call waits with its failure already set, and throws only when the gate opens, after the
    // 5th is back on show.
    cubit->selectEarningsDate(QDate(2025, 4, 2));
    runSync(cubit->selectEarningsDate(QDate(2025, 3, 5)));
    repo->open("earnings:2025-04-02");
    settle();
    EXPECT_EQ(st().earningsError, std::nullopt);
    EXPECT_EQ(st().earnings.size(), 25);
    // open() took the gate away but the failure is still set, so the same day now fails at once,
    // this time while it is on show.
    runSync(cubit->selectEarningsDate(QDate(2025, 4, 2)));
    EXPECT_EQ(st().earningsError, QString("down"));
    EXPECT_TRUE(st().earnings.isEmpty());
    // An empty day still counts as one page, so page 0 stays valid.
    EXPECT_EQ(st().earningsPageCount(), 1);
}

TEST_F(HomeFixture, PredictionSectorsCacheRetryAndStaleAnswers) {
    repo->predictionsBySector.insert("Finance", {PredictionQuestion{.question = "Rates?"}});
    repo->predictionsBySector.insert("Tech", {PredictionQuestion{.question = "AI?"}});
    runSync(cubit->selectTab(HomeTab::predictions));
    // The tab opens with the sector Finance, without one being picked.
    EXPECT_EQ(st().predictions.first().question, "Rates?");
    repo->failures.insert("predictions:Crypto", "down");
    runSync(cubit->selectPredictionSector("Crypto"));
    EXPECT_EQ(st().predictionsError, QString("down"));
    EXPECT_FALSE(st().predictionsLoading);
    repo->failures.clear();
    runSync(cubit->selectPredictionSector("Crypto"));  // not cached: tried again
    // The failed call and the retry: a failure is not kept as an empty answer. The retry also
    // clears the error.
    EXPECT_EQ(repo->calls.count("predictions:Crypto"), 2);
    EXPECT_EQ(st().predictionsError, std::nullopt);

    // Tech's answer after Finance was picked again: cached, not shown.
    repo->hold("predictions:Tech");
    cubit->selectPredictionSector("Tech");
    runSync(cubit->selectPredictionSector("Finance"));
    repo->open("predictions:Tech");
    settle();
    EXPECT_EQ(st().predictions.first().question, "Rates?");
    repo->calls.clear();
    runSync(cubit->selectPredictionSector("Tech"));
    // The answer that came while Finance was on show is used now, so nothing is asked.
    EXPECT_TRUE(repo->calls.isEmpty());
    EXPECT_EQ(st().predictions.first().question, "AI?");
    EXPECT_FALSE(st().predictionsLoading);
}

TEST(PoliticiansOrder, FilterPagesAndSortKeys) {
    // 23 matching trades: 10, 10, 3; the query is trimmed and matches any letter case.
    QList<PoliticianTrade> many;
    for (int i = 0; i < 23; ++i) many << trade(QString("Person %1").arg(i), QString("SYM%1").arg(i));
    // Does not contain "sym", so the filter has something to leave out: 23 of 24 trades match.
    many << trade("Zed", "ZZZ");
    GptStockHomeState s = GptStockHomeState::initial(kToday);
    s.politicians = many;
    s.politicianQuery = "  sYm ";
    EXPECT_EQ(s.politicianPageCount(), 3);
    QList<qsizetype> sizes;
    // Uses the state's own page as the counter and goes one page too far on purpose: page 3 would
    // start at entry 30 of 23 and gives an empty list.
    for (s.politicianPage = 0; s.politicianPage < 4; ++s.politicianPage)
        sizes << s.visiblePoliticians().size();
    EXPECT_EQ(sizes, (QList<qsizetype>{10, 10, 3, 0}));
    s.politicianQuery = "nobody";
    // The loop above left the page at 4.
    s.politicianPage = 0;
    EXPECT_EQ(s.politicianPageCount(), 1);
    EXPECT_TRUE(s.visiblePoliticians().isEmpty());

    // Symbol order: a missing symbol last ascending, first descending; equal symbols by date,
    // dated before dateless whichever way round they come (a total order).
    const QList<PoliticianTrade> bySymbol{
        trade("No symbol", ""), trade("msft late", "MSFT", {}, at(2025, 2, 1)), trade("aapl nodate", "AAPL"),
        trade("aapl", "aapl", {}, at(2025, 1, 1)), trade("msft early", "msft", {}, {}, at(2024, 12, 1))};
    // Names are compared here because the symbols repeat and would not tell equal entries apart.
    const auto names = [](const QList<PoliticianTrade>& ts) {
        QStringList out;
        for (const auto& t : ts) out << t.name;
        return out;
    };
    EXPECT_EQ(names(gptStockSortedPoliticians(bySymbol, {}, PoliticianSort::symbol, true)),
              (QStringList{"aapl", "aapl nodate", "msft early", "msft late", "No symbol"}));
    // The exact reverse of the ascending order, ties included, so the dateless AAPL trade now
    // comes before the dated one.
    EXPECT_EQ(names(gptStockSortedPoliticians(bySymbol, {}, PoliticianSort::symbol, false)),
              (QStringList{"No symbol", "msft late", "msft early", "aapl nodate", "aapl"}));

    const QList<PoliticianTrade> byAmount{trade("a", "A", "$15,001 - $50,000"),
                                          trade("b", "B", "$1,001 - $15,000"),
                                          trade("c", "C", "Undisclosed")};
    // Ordered by the lower bound of each amount: "Undisclosed" counts as -1, then 1001, then
    // 15001. As text, "$1,001" and "$15,001" would be compared by character.
    EXPECT_EQ(symbols(gptStockSortedPoliticians(byAmount, {}, PoliticianSort::amount, true)),
              (QStringList{"C", "B", "A"}));
}

TEST(PoliticiansOrder, KeptResultsMatchAFreshReadThroughTypingSortsAndNewLists) {
    QList<PoliticianTrade> trades;
    const char* names[] = {"Ann Lee", "Bo Kim", "Al Ray", "Lea Bo", "Kim Al"};
    const char* syms[] = {"AAPL", "", "MSFT", "KLA", "ALB"};
    // Names and symbols both repeat every five trades, so one name always has the same symbol. The
    // amounts repeat every seven and each fourth trade has no date, which gives many ties for the
    // sorts to settle.
    for (int i = 0; i < 40; ++i)
        trades << trade(names[i % 5], syms[(i * 3) % 5], QString("$%1,001 - x").arg(i % 7),
                        i % 4 ? StockDate(at(2025, 1, 1 + i % 28)) : StockDate());
    GptStockHomeState s = GptStockHomeState::initial(kToday);
    s.politicians = trades;
    // The steps follow a user typing: a longer query, the same one with a space and another sort,
    // a shorter one, none, and one that matches nothing. A kept result that is reused wrongly
    // after any of these changes would differ from the fresh one.
    const struct {
        const char* query;
        PoliticianSort sort;
        bool ascending;
    } steps[] = {{"a", PoliticianSort::symbol, true},      {"al", PoliticianSort::symbol, true},
                 {"al ", PoliticianSort::name, false},     {"a", PoliticianSort::name, false},
                 {"", PoliticianSort::amount, true},       {"kl", PoliticianSort::amount, true},
                 {"k", PoliticianSort::filedAfter, false}, {"zz", PoliticianSort::type, true}};
    for (const auto& step : steps) {
        s.politicianQuery = step.query;
        s.politicianSort = step.sort;
        s.politicianAscending = step.ascending;
        // The answers are read through the copy and s is changed in the next step, so a result
        // shared between them must not be served for another filter.
        const GptStockHomeState copy = s;  // copies share what is kept
        // Worked out from the full list and the step's own values, without going through the
        // state.
        const QList<PoliticianTrade> fresh =
            gptStockSortedPoliticians(trades, step.query, step.sort, step.ascending);
        // Adding 9 before dividing rounds up: 11 matches give 2 pages and 10 give 1. No match is
        // the special case, as 9 / 10 would give 0.
        EXPECT_EQ(copy.politicianPageCount(), fresh.isEmpty() ? 1 : int((fresh.size() + 9) / 10))
            << step.query;
        EXPECT_EQ(copy.visiblePoliticians(), fresh.mid(0, 10)) << step.query;
    }
    // A new list of trades is read anew, even under the same filter.
    s.politicians = trades.mid(0, 5);
    EXPECT_EQ(s.visiblePoliticians(),
              gptStockSortedPoliticians(s.politicians, "zz", PoliticianSort::type, true));
}

TEST(PoliticiansOrder, AmountsDaysAndDayKeys) {
    // The result is the first amount in the text without its commas, so a range gives its lower
    // end. Text with no number gives -1, and so does ", 5", where the digit after the space is not
    // picked up.
    const struct {
        const char* text;
        double bound;
    } amounts[] = {{"$1,001 - $15,000", 1001},
                   {"$15,001 - $50,000", 15001},
                   {"", -1},
                   {"Undisclosed", -1},
                   {", 5", -1},
                   {"Over $50,000,000", 50000000}};
    for (const auto& a : amounts) EXPECT_EQ(gptStockAmountLowerBound(a.text), a.bound) << a.text;

    // 45 days and 20 hours, cut down to whole days.
    EXPECT_EQ(gptStockFiledAfterDays(trade("x", "X", {}, at(2025, 1, 1, 2), at(2025, 2, 15, 22))), 45);
    // Without a disclosure date there is no span, which is given as -1 so that it differs from a
    // filing on the same day, 0.
    EXPECT_EQ(gptStockFiledAfterDays(trade("x", "X", {}, at(2025, 1, 1))), -1);
    // The span's whole days, not calendar dates: 23:00 to 01:00 the next day is 0 days, 36 hours is 1.
    EXPECT_EQ(gptStockFiledAfterDays(trade("x", "X", {}, at(2025, 3, 8, 23), at(2025, 3, 9, 1))), 0);
    EXPECT_EQ(gptStockFiledAfterDays(trade("x", "X", {}, at(2025, 3, 8, 12), at(2025, 3, 10, 0))), 1);
    // A disclosure 36 hours before the transaction gives -1 too, the same value as a missing date.
    EXPECT_EQ(gptStockFiledAfterDays(trade("x", "X", {}, at(2025, 3, 10, 0), at(2025, 3, 8, 12))), -1);

    // Month and day are padded with a zero, the form the fake's earnings keys have.
    EXPECT_EQ(gptStockDayKey(QDate(2026, 1, 9)), "2026-01-09");
    EXPECT_EQ(gptStockDayKey(QDate(2025, 12, 31)), "2025-12-31");
}

TEST_F(HomeFixture, PoliticianOperations) {
    QList<PoliticianTrade> trades;
    for (int i = 0; i < 23; ++i) trades << trade(QString("P%1").arg(i), QString("S%1").arg(i));
    repo->politiciansValue = trades;
    runSync(cubit->selectTab(HomeTab::politicians));
    EXPECT_EQ(st().politicians.size(), 23);
    // The third and last page of 23 trades, with 3 left on it.
    cubit->politicianPage(2);
    EXPECT_EQ(st().visiblePoliticians().size(), 3);
    // Pages outside the range are ignored, not moved to the nearest one: that would have turned -1
    // into page 0.
    cubit->politicianPage(3);
    cubit->politicianPage(-1);
    EXPECT_EQ(st().politicianPage, 2);

    // A newly chosen column starts ascending; choosing the same one again below turns the order
    // round. Both go back to the first page.
    cubit->sortPoliticians(PoliticianSort::amount);
    EXPECT_TRUE(st().politicianAscending);
    EXPECT_EQ(st().politicianPage, 0);
    // Leaves the first page again, so that the reset by the second sort can be seen.
    cubit->politicianPage(1);
    cubit->sortPoliticians(PoliticianSort::amount);
    EXPECT_FALSE(st().politicianAscending);
    EXPECT_EQ(st().politicianPage, 0);

    cubit->politicianPage(1);
    // The spaces stay in the state for the text field and are trimmed only for matching, so eleven
    // trades are found.
    cubit->politicianQuery(" s1 ");
    EXPECT_EQ(st().politicianQuery, " s1 ");  // kept as typed
    EXPECT_EQ(st().politicianPage, 0);
    EXPECT_EQ(st().politicianPageCount(), 2);  // S1, S10..S19

    // Loaded once; a refresh asks again.
    repo->calls.clear();
    runSync(cubit->selectTab(HomeTab::usMarket));
    runSync(cubit->selectTab(HomeTab::politicians));
    // Checks for this one call only, because the US Market tab is opened for the first time here
    // and makes calls of its own.
    EXPECT_FALSE(repo->calls.contains("politicianTrades"));
    runSync(cubit->refresh());
    EXPECT_TRUE(repo->calls.contains("politicianTrades"));
}

TEST_F(HomeFixture, NothingAfterClose) {
    // Both gates are held before the calls start, so each load is still waiting when the cubit
    // closes.
    repo->hold("marketQuotes");
    repo->hold("earnings:2025-03-05");
    cubit->loadInitial();
    cubit->selectTab(HomeTab::earnings);
    // TearDown() closes the same cubit once more, so close() has to bear a second call.
    runSync(cubit->close());
    repo->open("marketQuotes");
    repo->open("earnings:2025-03-05");
    settle();
    // Both flags keep the value they had at the close: the answers that came later changed
    // nothing, not even to end the loading.
    EXPECT_TRUE(st().usLoading);
    EXPECT_TRUE(st().earningsLoading);
}
