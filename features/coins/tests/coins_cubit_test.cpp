// The coins state holder over a fake repository and a hand-moved clock, and the sidebar badge.
#include "features/coins/presentation/blocs/coins_badge.h"
#include "features/coins/presentation/blocs/coins_cubit.h"
#include "features/coins/tests/coins_fake_repo.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace coins_cubit_test {

using namespace tovik;
using namespace tovik::coins;
using K = CoinsState::Kind;

namespace {

// Keeps every copied text in order, so a test can tell one copy from none or several.
struct RecordingClipboard final : TextClipboard {
    QStringList texts;
    void setText(const QString& t) override { texts.append(t); }
};

// Members are initialised in the order they are declared, and the cubit takes the four above it,
// so it has to stay last. The badge asks for its repository through a function and is always
// signed in here; the timer source moves only when a test advances it.
struct CoinsFixture : ::testing::Test {
    std::shared_ptr<fakes::FakeCoinsRepo> repo = std::make_shared<fakes::FakeCoinsRepo>();
    std::shared_ptr<CoinsBadge> badge = std::make_shared<CoinsBadge>([this] { return repo; }, [] { return true; });
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::shared_ptr<ManualTimerSource> clock = std::make_shared<ManualTimerSource>();
    std::shared_ptr<CoinsCubit> cubit = std::make_shared<CoinsCubit>(repo, badge, clipboard, clock);

    void SetUp() override {
        // The expected badge texts use commas as in "25,000", so the locale is set here and not
        // taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        repo->dashboard.balance.availableCoins = 25000;
        repo->dashboard.transactions = {CoinTransactionEntity{.id = "1", .storeName = "Green Market"}};
    }
    // Runs the load to its end, so the state can be checked right after the call.
    void load(std::optional<CoinsTab> tab = std::nullopt, bool refresh = false) {
        test::runSync(cubit->loadCoins(tab, refresh));
    }
};

}  // namespace

// The tab passed to the first load is taken, while the same argument on a refresh is ignored in
// favour of the tab chosen since. The recorder counts the states: loading and loaded, then one for
// the switch and one for the refresh.
TEST_F(CoinsFixture, FirstLoadTakesTheRouteTabAndARefreshKeepsTheChosenOne) {
    test::StateRecorder states(*cubit);
    load(CoinsTab::referrals);
    ASSERT_TRUE(states.waitForCount(2));
    EXPECT_EQ(states.values()[0].kind, K::loading);
    const CoinsState& s = cubit->state();
    EXPECT_EQ(s.kind, K::loaded);
    EXPECT_EQ(s.selectedTab, CoinsTab::referrals);
    EXPECT_EQ(s.referralLink, "https://tovik.test/invite/u1");
    EXPECT_EQ(s.transactions.size(), 1);
    EXPECT_EQ(badge->coinsBadge.value(), "25,000");  // every load updates the sidebar

    cubit->switchTab(CoinsTab::transactions);
    // A missing link must become an empty text in the state, replacing the one from the first
    // load.
    repo->link.reset();
    load(CoinsTab::referrals, true);
    EXPECT_EQ(cubit->state().selectedTab, CoinsTab::transactions);
    EXPECT_EQ(cubit->state().referralLink, "");
    ASSERT_TRUE(states.waitForCount(4));
    // Waiting for four states would not notice a fifth, so late ones get time to arrive before the
    // exact count.
    test::settle();
    EXPECT_EQ(states.values().size(), 4);  // no loading state while content shows
}

// A failure with nothing on screen replaces the state with an error; a failure during a refresh
// keeps the loaded content and only sets actionError, which clearActionMessage() removes.
TEST_F(CoinsFixture, FailuresOfTheFirstLoadAndOfARefresh) {
    repo->failures.insert("link", "Failed to fetch referral link.");
    load();
    EXPECT_EQ(cubit->state(), CoinsState::error("Failed to fetch referral link."));  // the link alone fails it
    EXPECT_TRUE(repo->calls.contains("dashboard"));

    repo->failures.clear();
    load();
    ASSERT_TRUE(cubit->state().isLoaded());
    repo->failures.insert("dashboard", "NetworkException(message: No internet connection detected.)");
    load(std::nullopt, true);
    EXPECT_TRUE(cubit->state().isLoaded());
    EXPECT_EQ(cubit->state().transactions.size(), 1);
    EXPECT_EQ(cubit->state().actionError,
              "Failed to refresh data: NetworkException(message: No internet connection detected.)");
    cubit->clearActionMessage();
    EXPECT_FALSE(cubit->state().actionError);
}

// Holding the fake's reply stops the first redeem midway, so the test can look at the busy state
// and act during it.
TEST_F(CoinsFixture, RedeemRunsOnceShowsTheServerTextAndReloads) {
    load();
    repo->calls.clear();
    repo->hold("redeem");
    auto first = cubit->redeemCoins();
    EXPECT_TRUE(cubit->state().isRedeeming);
    test::runSync(cubit->redeemCoins());  // ignored while one runs
    EXPECT_EQ(repo->calls, QStringList{"redeem"});
    cubit->switchTab(CoinsTab::referrals);  // made meanwhile, survives
    // Changed while the redeem is held, so the "5,000" in the badge below can only come from the
    // reload that follows it.
    repo->dashboard.balance.availableCoins = 5000;
    repo->open("redeem");
    test::runSync(std::move(first));
    EXPECT_FALSE(cubit->state().isRedeeming);
    EXPECT_EQ(cubit->state().selectedTab, CoinsTab::referrals);
    // One redeem despite two calls, then a reload of dashboard and link.
    EXPECT_EQ(repo->calls, (QStringList{"redeem", "dashboard", "link"}));
    EXPECT_EQ(badge->coinsBadge.value(), "5,000");

    // A refused redeem shows its text as an error, sets no success message and releases the busy
    // flag, so another try is possible.
    repo->failures.insert("redeem", "You need at least 20,000 redeemable coins.");
    test::runSync(cubit->redeemCoins());
    EXPECT_EQ(cubit->state().actionError, "You need at least 20,000 redeemable coins.");
    EXPECT_FALSE(cubit->state().actionMessage);
    EXPECT_FALSE(cubit->state().isRedeeming);
}

TEST_F(CoinsFixture, CopyShowsCopiedForTwoSecondsAndOnlyWithALink) {
    // The link is present but empty, which has to count as having no link.
    repo->link = QString();
    load();
    test::runSync(cubit->copyReferralLink());
    EXPECT_TRUE(clipboard->texts.isEmpty());
    EXPECT_FALSE(cubit->state().actionMessage);  // nothing copied, nothing said

    repo->link = QStringLiteral("https://tovik.test/invite/u1");
    load(std::nullopt, true);
    test::runSync(cubit->copyReferralLink());
    EXPECT_EQ(clipboard->texts, QStringList{"https://tovik.test/invite/u1"});
    EXPECT_TRUE(cubit->state().isCopied);
    EXPECT_EQ(cubit->state().actionMessage, "Referral link copied to clipboard!");
    // 1999 ms is the last moment the mark still shows; one more makes 2000 and clears it. The
    // hand-moved clock makes this exact without real waiting.
    clock->advance(std::chrono::milliseconds(1999));
    EXPECT_TRUE(cubit->state().isCopied);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(cubit->state().isCopied);
}

// A blank address must not reach the repository at all.
TEST_F(CoinsFixture, InvitationsTrimAndIgnoreBlanks) {
    load();
    repo->calls.clear();
    test::runSync(cubit->sendReferralEmail("   "));
    EXPECT_TRUE(repo->calls.isEmpty());
    // The key holds the trimmed address, whereas the call below passes it with blanks around it.
    repo->hold("invite:friend@x.org");
    auto sending = cubit->sendReferralEmail("  friend@x.org ");
    EXPECT_TRUE(cubit->state().isSendingEmail);
    repo->open("invite:friend@x.org");
    test::runSync(std::move(sending));
    EXPECT_FALSE(cubit->state().isSendingEmail);
    EXPECT_EQ(cubit->state().actionMessage, "Invitation sent");
}

// The cubit is closed while its load waits for the dashboard. When the reply is let through the
// load must still finish quietly, leaving the state at loading.
TEST_F(CoinsFixture, NothingIsEmittedAfterClose) {
    repo->hold("dashboard");
    auto loading = cubit->loadCoins();
    test::runSync(cubit->close());
    repo->open("dashboard");
    test::runSync(std::move(loading));
    EXPECT_EQ(cubit->state().kind, K::loading);
}

TEST_F(CoinsFixture, BadgeFormatsClearsAndFollowsTheSession) {
    badge->update(12500);
    EXPECT_EQ(badge->coinsBadge.value(), "12,500");
    // Zero coins is a real count and shows "0"; only clear() leaves the badge without a value.
    badge->update(0);
    EXPECT_EQ(badge->coinsBadge.value(), "0");
    badge->clear();
    EXPECT_EQ(badge->coinsBadge.value(), std::nullopt);

    badge->refresh();
    // refresh() returns nothing to wait on, so the test spins the event loop until the value
    // appears.
    ASSERT_TRUE(test::spinUntil([&] { return badge->coinsBadge.value().has_value(); }));
    EXPECT_EQ(badge->coinsBadge.value(), "12,500");

    repo->failures.insert("available", "boom");
    badge->refresh();
    // A failure changes nothing that could be waited for, so the loop is left to settle before the
    // old value is checked.
    test::settle();
    EXPECT_EQ(badge->coinsBadge.value(), "12,500");  // a failed refresh leaves it as it was

    // The signed-out badge is given a value first, so the empty result shows that refresh()
    // removes it. Without a repository, refresh() must simply leave the badge empty.
    CoinsBadge signedOut([this] { return repo; }, [] { return false; });
    signedOut.update(3);
    signedOut.refresh();
    EXPECT_EQ(signedOut.coinsBadge.value(), std::nullopt);
    CoinsBadge noRepo([] { return std::shared_ptr<CoinsRepo>(); }, [] { return true; });
    noRepo.refresh();
    EXPECT_EQ(noRepo.coinsBadge.value(), std::nullopt);
}

}  // namespace coins_cubit_test
