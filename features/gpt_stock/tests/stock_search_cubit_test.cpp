// The ticker search over a fake repository and a hand-moved clock: whole state sequences.
#include "features/gpt_stock/presentation/blocs/gpt_stock_search_cubit.h"
#include "features/gpt_stock/tests/stock_fake_repo.h"
#include "testing/helpers/state_recorder.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_stock;
using S = GptStockSearchState;

namespace {

// Time moves only when a test advances the clock, so the 300 ms wait before a search can be
// checked to the millisecond without sleeping.
struct SearchFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeStockRepo> repo = std::make_shared<fakes::FakeStockRepo>();
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::shared_ptr<GptStockSearchCubit> cubit = std::make_shared<GptStockSearchCubit>(repo, clock);
    const QList<StockSearchResult> apple{{"AAPL", "Apple Inc.", "NASDAQ"}, {"APP", "AppLovin", "NASDAQ"}};
    void SetUp() override { repo->searchResults.insert("app", apple); }
};

}  // namespace

// Each change restarts the wait. The pauses of 200, 299 and 299 ms add up to far more than 300,
// yet nothing is sent until the last text has rested for the full 300.
TEST_F(SearchFixture, ThreeLettersSendOneSearchAfterTheLast) {
    tovik::test::StateRecorder states(*cubit);
    cubit->onQueryChanged("a");
    clock->advance(std::chrono::milliseconds(200));
    cubit->onQueryChanged("ap");
    clock->advance(std::chrono::milliseconds(299));
    cubit->onQueryChanged(" app ");
    clock->advance(std::chrono::milliseconds(299));
    EXPECT_TRUE(repo->calls.isEmpty());
    clock->advance(std::chrono::milliseconds(1));
    // Three initial states carry the text as typed, spaces included; loading and loaded carry the
    // trimmed query.
    ASSERT_TRUE(states.waitForCount(5));
    EXPECT_EQ(repo->calls, QStringList{"search:app"});
    EXPECT_EQ(states.values(), (QList<S>{S::initial("a"), S::initial("ap"), S::initial(" app "),
                                         S::loading("app"), S::loaded("app", apple)}));
}

TEST_F(SearchFixture, SpacesOnlyAndClearingDropTheRunningSearch) {
    tovik::test::StateRecorder states(*cubit);
    cubit->onQueryChanged("   ");
    EXPECT_FALSE(cubit->state().hasQuery());
    clock->advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(repo->calls.isEmpty());

    // Holds the fake's answer back until open, so the field can be emptied while the search is
    // surely still running.
    repo->hold("search:app");
    cubit->onQueryChanged("app");
    clock->advance(std::chrono::milliseconds(300));
    cubit->onQueryChanged("");  // emptied while the search runs
    repo->open("search:app");
    tovik::test::settle();
    // The released answer must not bring results back under an empty field.
    EXPECT_EQ(cubit->state(), S::initial());
    EXPECT_EQ(repo->cancelledSearches, 1);  // its own search was cancelled, not only ignored
}

TEST_F(SearchFixture, FailureThenRetrySearchesAtOnce) {
    repo->failures.insert("search:zzz", "Stock search failed.");
    tovik::test::StateRecorder states(*cubit);
    cubit->onQueryChanged("zzz");
    clock->advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(states.waitForCount(3));
    EXPECT_EQ(states.values().last(), S::failure("zzz", "Stock search failed."));
    repo->failures.clear();
    // The clock isn't advanced here: retry skips the wait, and it trims its query as typing does.
    tovik::test::runSync(cubit->retry(" zzz "));
    EXPECT_EQ(repo->calls, (QStringList{"search:zzz", "search:zzz"}));
    // The fake has no results for zzz, and an empty list is a loaded state, not a failure.
    EXPECT_EQ(cubit->state(), S::loaded("zzz", {}));
}

// Both cubits share the repository and the clock, so one advance starts both searches. A
// cancellation shared by the two would show in the count or leave one of them unloaded.
TEST_F(SearchFixture, EachHolderCancelsOnlyItsOwnSearch) {
    auto other = std::make_shared<GptStockSearchCubit>(repo, clock);
    repo->hold("search:app");
    cubit->onQueryChanged("app");
    other->onQueryChanged("app");
    clock->advance(std::chrono::milliseconds(300));
    repo->open("search:app");
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return cubit->state().kind == S::Kind::loaded && other->state().kind == S::Kind::loaded; }));
    EXPECT_EQ(repo->cancelledSearches, 0);
    tovik::test::runSync(other->close());
}

TEST_F(SearchFixture, NothingAfterClose) {
    repo->hold("search:app");
    cubit->onQueryChanged("app");
    clock->advance(std::chrono::milliseconds(300));
    tovik::test::runSync(cubit->close());
    repo->open("search:app");
    tovik::test::settle();
    // The answer released after close changes nothing: the state stays at loading, where close
    // found it.
    EXPECT_EQ(cubit->state(), S::loading("app"));
}
