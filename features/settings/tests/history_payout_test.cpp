// The cash-back entries: their reader and dates, the History & Payout cubit's paging and reloads
// over a fake, and the repository against the loopback stand-in.
#include "core/network/api_client.h"
#include "features/settings/data/history_payout_repository_impl.h"
#include "features/settings/presentation/bloc/history_payout_bloc.h"
#include "platform/async/completer.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/demo_session.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <QHash>

#include <gtest/gtest.h>

namespace tovik::settings {
namespace {

// The tests go from the inside outwards: first the JSON reader and its date and status texts, then
// HistoryPayoutBloc over a fake repository, and last the real repository over HTTP on a local
// server. In the middle part the fake's entries, totals and failures are changed between loads,
// and the page index is checked after each reload. A gate in the fake holds a load half done, so
// that closing the cubit during it can be tried.
QList<CashbackItem> entries(int n) {
    QList<CashbackItem> out;
    for (int i = 0; i < n; ++i) out.append(CashbackItem{.advertiserName = "Store " + QString::number(i)});
    return out;
}

// Failures are looked up by "history" or "totals", and the text stored there becomes the message
// thrown. They are read at each call, so a test may change them between reloads.
class FakeHistoryRepo final : public HistoryPayoutRepository {
  public:
    QList<CashbackItem> items = entries(3);
    BalanceSummary totals{25, 7, 40};
    QHash<QString, QString> failures;
    // Null lets the history answer at once; when set, the fetch waits until the test completes it.
    // The totals do not wait for it.
    std::shared_ptr<Completer<Nothing>> gate;
    int historyCalls = 0;

    QCoro::Task<QList<CashbackItem>> fetchCashbackHistory() override {
        ++historyCalls;
        if (gate) co_await gate->future();
        if (failures.contains("history")) throw WalletFailure(failures["history"]);
        co_return QList<CashbackItem>(items);
    }
    QCoro::Task<BalanceSummary> fetchBalanceSummary() override {
        if (failures.contains("totals")) throw WalletFailure(failures["totals"]);
        co_return BalanceSummary(totals);
    }
};

}  // namespace

TEST(CashbackReader, EntriesStatusesAndDates) {
    // Ten elements go in and nine come out: the bare string is skipped, so indexes below count the
    // objects only. A blank name becomes "Signup Bonus" and an absent amount "0".
    const auto items = cashbackItemsFromJson(Json::parse(R"({"status": true, "response": {"all_cashback": [
        "skip", {"advertiser_name": "  ", "status": "2"}, {"advertiser_name": "Bora", "amount": 4.2, "status": 2},
        {"status": " 2"}, {"status": "1"}, {"status": "0"}, {"status": "3"},
        {"purchase_date": "2024-03-05 14:30:00", "updated_on": "not a date"},
        {"purchase_date": "last week", "updated_on": "2024-04-01T10:00:00Z"}, {"purchase_date": "last week"}]}})"));
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0].advertiserName, "Signup Bonus");
    EXPECT_EQ(items[0].amount, "0");
    EXPECT_EQ(items[1].amount, "4.2");
    // The number 2 and the text "2" both mean confirmed, but " 2" is not trimmed and ends up
    // unknown, as do "0", "3" and an absent status.
    const CashbackStatus statuses[] = {CashbackStatus::confirmed, CashbackStatus::confirmed,
                                       CashbackStatus::unknown,   CashbackStatus::pending,
                                       CashbackStatus::unknown,   CashbackStatus::unknown,
                                       CashbackStatus::unknown};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(items[i].status, statuses[i]) << i;
    EXPECT_EQ(cashbackStatusLabel(CashbackStatus::confirmed), "Approved");
    EXPECT_EQ(cashbackStatusLabel(CashbackStatus::unknown), "-");
    EXPECT_FALSE(items[6].updatedOn.has_value());
    // The unreadable updated_on is passed over for the purchase date; for the last entry neither
    // date can be read, so its text is shown as it came.
    EXPECT_EQ(formatCashbackDate(items[6]), "Mar 05, 2024");
    EXPECT_EQ(formatCashbackDate(items[7]), "Apr 01, 2024");  // updated_on first
    EXPECT_EQ(formatCashbackDate(items[8]), "last week");

    // A response of the wrong shape reads as no entries, whereas the reply holding only a status
    // of "true" throws.
    EXPECT_TRUE(cashbackItemsFromJson(Json::parse(R"({"response": {"all_cashback": {}}})")).isEmpty());
    EXPECT_TRUE(cashbackItemsFromJson(Json::parse(R"({"response": []})")).isEmpty());
    EXPECT_THROW(cashbackItemsFromJson(Json::parse(R"({"status": "true"})")), WalletFailure);
}

TEST(HistoryPayoutBlocTest, PagesReloadClampAndFailures) {
    auto repo = std::make_shared<FakeHistoryRepo>();
    repo->items = entries(11);
    HistoryPayoutBloc cubit(repo);
    test::runSync(cubit.started());
    ASSERT_TRUE(cubit.state().isLoaded());
    EXPECT_EQ(cubit.state().pageCount(), 2);
    EXPECT_EQ(cubit.state().summary, (BalanceSummary{25, 7, 40}));
    cubit.pagePrevious();  // on page 0: nothing
    EXPECT_EQ(cubit.state().currentPage, 0);
    cubit.pageNext();
    EXPECT_EQ(cubit.state().pageItems().size(), 1);
    // The whole state is kept for comparison, so a step past the end may change nothing at all,
    // not just leave the index alone.
    const auto last = cubit.state();
    cubit.pageNext();  // on the last page: nothing
    EXPECT_EQ(cubit.state(), last);

    // 35 entries make pages 0 to 3. The refresh stays on page 1, so two steps reach 3; with 15
    // entries only pages 0 and 1 remain.
    repo->items = entries(35);
    test::runSync(cubit.refresh());
    cubit.pageNext();
    cubit.pageNext();
    ASSERT_EQ(cubit.state().currentPage, 3);
    repo->items = entries(15);
    test::runSync(cubit.refresh());
    EXPECT_EQ(cubit.state().currentPage, 1);  // clamped to the new last page
    repo->items.clear();
    test::runSync(cubit.refresh());
    EXPECT_EQ(cubit.state().currentPage, 0);
    // An empty history has one page, not none, which keeps index 0 valid.
    EXPECT_EQ(cubit.state().pageCount(), 1);
    EXPECT_FALSE(cubit.state().canGoNext());

    // Both failing: the history's message; a failed reload replaces the page.
    repo->failures = {{"history", "History down"}, {"totals", "Totals down"}};
    test::runSync(cubit.refresh());
    EXPECT_EQ(cubit.state().kind, HistoryPayoutState::Kind::failure);
    EXPECT_EQ(cubit.state().message, "History down");
    // Assigning replaces the whole table, so the history works again and only the totals fail; one
    // failing part is enough to fail the load.
    repo->failures = {{"totals", "Could not load balances."}};
    test::runSync(cubit.started());
    EXPECT_EQ(cubit.state().message, "Could not load balances.");
}

TEST(HistoryPayoutBlocTest, AReloadKeepsThePageShownAndACloseStopsIt) {
    auto repo = std::make_shared<FakeHistoryRepo>();
    auto cubit = std::make_shared<HistoryPayoutBloc>(repo);
    test::runSync(cubit->started());
    QList<HistoryPayoutState::Kind> kinds;
    // Listening starts after the first load, so whatever is recorded comes from the reload.
    auto sub = cubit->stream().listen([&](HistoryPayoutState s) { kinds.append(s.kind); });
    // The gate must be in place before refresh(), or the fetch would run through and there would
    // be nothing to close in the middle of.
    repo->gate = std::make_shared<Completer<Nothing>>();
    QCoro::Task<void> reloading = cubit->refresh();
    test::settle();
    EXPECT_TRUE(kinds.isEmpty());  // no placeholder over a loaded page
    cubit->close();
    // The answer arrives after the close: the reload has to run to its end without emitting a
    // state.
    repo->gate->complete(Nothing{});
    // A QCoro task can be moved but not copied, so it is handed over to be waited for.
    test::runSync(std::move(reloading));
    EXPECT_TRUE(kinds.isEmpty());
    QCoro::Task<void> closedRefresh = cubit->refresh();
    EXPECT_TRUE(closedRefresh.isReady());  // a closed holder's refresh ends at once
    sub.cancel();
}

TEST(HistoryPayoutApi, TheStandInsEntriesAndNoRequestWithoutAUser) {
    backend::Backend server;
    ASSERT_NE(server.listen(), 0);
    // The wallet routes take the account directory that the auth routes return, so those are
    // registered first.
    const backend::AccountDirectory accounts = backend::registerAuthRoutes(server);
    backend::registerWalletRoutes(server, accounts);
    // This client serves only to sign in; the token it gets goes into the second one, which makes
    // the wallet requests.
    auto anonymous = test::uncachedApiClient(server.baseUrl());
    auto client = test::uncachedApiClient(server.baseUrl(), test::signInDemo(*anonymous).accessToken);

    // The padded id shows the trimming: " 42 " must arrive in the form as "42".
    HistoryPayoutRepositoryImpl signedIn(client, [] { return QStringLiteral(" 42 "); });
    const auto items = test::runSync(signedIn.fetchCashbackHistory());
    ASSERT_EQ(items.size(), 14);
    EXPECT_EQ(items[2].advertiserName, "Signup Bonus");
    EXPECT_EQ(items[0].status, CashbackStatus::confirmed);  // a JSON number 2
    EXPECT_EQ(server.requestsTo("/app/historyPayout").last().form("user_id"), "42");
    EXPECT_EQ(test::runSync(signedIn.fetchBalanceSummary()).available, 45);

    // Signing in and the fetches above were counted too; clearing them makes the final zero speak
    // for the blank id alone.
    server.clearRequests();
    HistoryPayoutRepositoryImpl nobody(client, [] { return QStringLiteral("  "); });
    try {
        test::runSync(nobody.fetchCashbackHistory());
        ADD_FAILURE() << "no failure";
    } catch (const core::Failure& f) {
        EXPECT_EQ(f.message(), "Could not load history. Please sign in again.");
    }
    EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace tovik::settings
