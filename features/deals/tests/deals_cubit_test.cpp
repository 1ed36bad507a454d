// The directory's state holder over a fake repository and a hand-moved clock.
#include "features/deals/presentation/blocs/deals_cubit.h"
#include "features/deals/tests/deals_fake_repo.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace deals_cubit_test {

using namespace tovik;
using namespace tovik::deals;

namespace {

// Members are built in this order, so repo and clock must stay above cubit, which takes both.
// GoogleTest makes a new fixture for each test, so recorded calls, gates and failures do not carry
// over.
struct DealsFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeDealsRepo> repo = std::make_shared<fakes::FakeDealsRepo>();
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::shared_ptr<DealsCubit> cubit = std::make_shared<DealsCubit>(repo, clock);
    void load() { test::runSync(cubit->loadDeals()); }
};

}  // namespace

TEST_F(DealsFixture, LoadsOnceThenLettersAndCategoriesFilterOnTheDevice) {
    cubit->selectCategory("Fashion");  // before the first load: nothing
    EXPECT_EQ(cubit->state().kind, DealsState::Kind::initial);
    load();
    ASSERT_TRUE(cubit->state().isLoaded());
    // "deals:|" is getDeals with neither letter nor category, as the fake writes an absent part as
    // empty. Comparing the whole list also shows that the early selectCategory asked for nothing.
    EXPECT_EQ(repo->calls, (QStringList{"deals:|", "categories"}));
    EXPECT_EQ(cubit->state().filterLabel(), "SHOWING ALL STORES");

    test::runSync(cubit->selectAlphabet("A"));  // the server finds nothing: the local result stays
    // The directory's own order, not the alphabet's: Apple Store stands before Acme Boots in the
    // fake's list.
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), (QStringList{"Apple Store", "Acme Boots"}));
    EXPECT_EQ(cubit->state().filterLabel(), "SHOWING STORES (LETTER A)");
    // Letter and category narrow together: of the two A names one is Fashion, and the nameless
    // Fashion store fails the letter.
    cubit->selectCategory("Fashion");
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), QStringList{"Acme Boots"});
    cubit->selectCategory(kAllCategories);  // the letter stays
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), (QStringList{"Apple Store", "Acme Boots"}));
    // Emptied here so that the next check covers the second tap on A alone.
    repo->calls.clear();
    test::runSync(cubit->selectAlphabet("A"));  // again: cleared, no request
    EXPECT_TRUE(repo->calls.isEmpty());
    EXPECT_EQ(cubit->state().selectedAlphabet, "");
    EXPECT_EQ(cubit->state().filteredDeals.size(), 5);

    test::runSync(cubit->selectAlphabet("0-9"));
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), QStringList{"7 Seas"});  // the empty name never matches
    // Bright Lamps is not in the directory, so seeing it proves that a non-empty reply replaces
    // the local filter, which would give Bolt Bikes alone.
    repo->byLetter.insert("B", {fakes::deal("Bolt Bikes", "Sports"), fakes::deal("Bright Lamps", "Home")});
    test::runSync(cubit->selectAlphabet("B"));
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), (QStringList{"Bolt Bikes", "Bright Lamps"}));  // the server's
}

TEST_F(DealsFixture, AnOlderLetterReplyIsDropped) {
    load();
    repo->byLetter.insert("A", {fakes::deal("Late A", "Fashion")});
    // The key must equal the letter and category the cubit passes; a key that did not match would
    // hold nothing and the two replies would no longer overlap.
    repo->hold("deals:A|All Categories");
    // Kept instead of awaited, so that A's request stays open while B runs to its end.
    auto first = cubit->selectAlphabet("A");
    test::runSync(cubit->selectAlphabet("B"));
    repo->open("deals:A|All Categories");
    test::runSync(std::move(first));
    EXPECT_EQ(cubit->state().selectedAlphabet, "B");
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), QStringList{"Bolt Bikes"});

    repo->hold("deals:A|All Categories");
    auto again = cubit->selectAlphabet("A");
    cubit->selectCategory("Fashion");  // a category chosen meanwhile wins too
    repo->open("deals:A|All Categories");
    test::runSync(std::move(again));
    // Late A is a Fashion store too, so filtering the late reply by category would let it through;
    // its absence shows that the whole reply was dropped.
    EXPECT_EQ(fakes::names(cubit->state().filteredDeals), QStringList{"Acme Boots"});
}

TEST_F(DealsFixture, FiveKeystrokesWithinTheDelaySendOneSearch) {
    load();
    repo->searches.insert("boots", {fakes::deal("Acme Boots", "Fashion")});
    for (const char* t : {"b", "bo", "boo", "boot", "boots"}) {
        cubit->onSearchChanged(t);
        clock->advance(std::chrono::milliseconds(70));
    }
    EXPECT_TRUE(cubit->state().isSearching);
    // The loop already moved the clock 70 ms past the last keystroke: 279 more make 349, still
    // quiet, and the next one makes 350, when the search goes out.
    clock->advance(std::chrono::milliseconds(279));
    EXPECT_FALSE(repo->calls.contains("search:All Categories|boots"));
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::spinUntil([&] { return !cubit->state().isSearching; }));
    QStringList searches = repo->calls.filter("search:");
    EXPECT_EQ(searches, QStringList{"search:All Categories|boots"});
    EXPECT_EQ(fakes::names(cubit->state().searchResults), QStringList{"Acme Boots"});
    EXPECT_EQ(cubit->state().filteredDeals.size(), 5);  // the search never touches the grid

    cubit->onSearchChanged("b");  // one character: no search, no results
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());
    EXPECT_FALSE(cubit->state().isSearching);
}

TEST_F(DealsFixture, ClearedOrClosedSearchesNeverAnswer) {
    load();
    repo->searches.insert("apple", {fakes::deal("Apple Store", "Electronics")});
    repo->hold("search:All Categories|apple");
    cubit->onSearchChanged("apple");
    // Moving the clock by the full delay sends the request, which waits at its gate, so the
    // clearing meets a search in flight and not one still to be sent.
    clock->advance(DealsCubit::kSearchDelay);
    cubit->clearSearch();
    repo->open("search:All Categories|apple");
    test::settle();
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());  // a reply older than the clearing

    cubit->onSearchChanged("apple");
    test::runSync(cubit->close());
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(clock->pending(), 0);
    // The one search is the held one from above; close() came before the second delay ran out, so
    // that search was never sent.
    EXPECT_EQ(repo->calls.filter("search:").size(), 1);
}

TEST_F(DealsFixture, FailedLoadAndExitClicks) {
    repo->failures.insert("deals:|", "NetworkException(message: No internet connection detected.)");
    load();
    EXPECT_EQ(cubit->state(), DealsState::error("NetworkException(message: No internet connection detected.)"));
    // Failures are looked up at each getDeals call, so emptying them lets the same cubit load
    // again after its error.
    repo->failures.clear();
    load();
    cubit->recordExitClick(repo->directory[0]);
    // The cubit hands on the link with its placeholder unfilled; the shopper id is put in by the
    // repository.
    EXPECT_TRUE(repo->calls.contains("exit:Apple Store|https://s.example.com/?r={tovik-shopperid}"));
}

TEST_F(DealsFixture, ACubitGoneDuringTheLoadAsksNothingMore) {
    repo->hold("deals:|");
    auto loading = cubit->loadDeals();
    cubit.reset();
    repo->open("deals:|");
    test::runSync(std::move(loading));
    // A normal load asks for the categories next; with the cubit gone the resumed task must end
    // before that.
    EXPECT_EQ(repo->calls, QStringList{"deals:|"});
}

}  // namespace deals_cubit_test
