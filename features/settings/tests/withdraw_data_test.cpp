// The wallet's readers and requests over the loopback stand-in, and the whole payout road with
// the stand-in's code.
#include "core/network/api_client.h"
#include "features/settings/data/withdraw_repository_impl.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/demo_session.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>

namespace tovik::settings {
namespace {

using backend::BackendResponse;

// Client is declared after the server, so it is released first when the fixture goes.
struct WalletApi : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<core::ApiClient> client;
    QString userId = QStringLiteral("42");
    // A failed ASSERT here keeps the test body from running, so no test talks to a server that
    // isn't listening.
    void SetUp() override {
        ASSERT_NE(server.listen(), 0);
        connect();
    }
    // Replaces the client, so it has to run before repo() when a token is wanted. The payout road
    // signs in with the client that has no token, then reconnects with the access token.
    void connect(const QByteArray& token = {}) { client = test::uncachedApiClient(server.baseUrl(), token); }
    WithdrawRepositoryImpl repo() {
        // The id is read through the fixture at the time it is asked for, so a test can clear
        // userId after making the repository and have the next request see nobody signed in.
        return WithdrawRepositoryImpl(client, [this] { return userId; });
    }
};

}  // namespace

TEST(WalletReaders, BalancesHistoryAndPayoutSteps) {
    // Three spellings of a number in one body: 25 stays 25, the string "7" is read as 7, and 40.9
    // loses its fraction and becomes 40, not 41.
    const auto b = balanceSummaryFromJson(Json::parse(
        R"({"response": {"available_cashback_value": 25, "pending_cashback_value": "7", "all_time_cashback_value": 40.9}})"));
    EXPECT_EQ(b, (BalanceSummary{25, 7, 40}));
    // A string has to be a whole number to count: "12.50" gives 0, although the bare number 40.9
    // above was cut to 40.
    EXPECT_EQ(balanceSummaryFromJson(Json::parse(R"({"response": {"available_cashback_value": "12.50"}})"))
                  .available,
              0);
    EXPECT_EQ(balanceSummaryFromJson(Json::object()), (BalanceSummary{0, 0, 0}));

    // A missing list and an object in the list's place both read as an empty history, not as a
    // failure.
    EXPECT_TRUE(withdrawalHistoryFromJson(Json::object()).isEmpty());
    EXPECT_TRUE(
        withdrawalHistoryFromJson(Json::parse(R"({"response": {"app_cashback_withdrawal": {}}})")).isEmpty());
    // The entry "x" is no object and is skipped, so three entries give two items. The number 10
    // becomes the text "10".
    const auto items = withdrawalHistoryFromJson(Json::parse(
        R"({"response": {"app_cashback_withdrawal": ["x", {"amount": 10, "status_name": "Failed"},
                                                      {"receiver_id": "  ", "transaction_id": "TX9"}]}})"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].amount, "10");
    EXPECT_TRUE(items[0].isFailed());
    // The label falls back in steps: with neither receiver nor transaction id it is a dash, and
    // below, a receiver of blanks counts as missing and gives way to "TX9".
    EXPECT_EQ(items[0].accountLabel(), QStringLiteral("\u2014"));
    EXPECT_EQ(items[1].accountLabel(), "TX9");

    // The request step looks at "status", so "success": true alone is still a refusal, and its
    // message is kept.
    EXPECT_EQ(requestStepFromJson(Json::parse(R"({"success": true, "message": "m"})")),
              (PayoutRequestResult{false, "m"}));
    EXPECT_EQ(requestStepFromJson(Json::parse(R"({"status": true})")), (PayoutRequestResult{true, ""}));
    // The confirm step takes the word "success" as its status; another word such as "pending" is a
    // refusal that carries its message.
    EXPECT_TRUE(confirmStepFromJson(Json::parse(R"({"status": "success"})")).success);
    EXPECT_EQ(confirmStepFromJson(Json::parse(R"({"status": "pending", "message": "No"})")),
              (PayoutRequestResult{false, "No"}));

    // Numeric text gets two decimals, with or without a leading dollar sign. Other text is kept as
    // it is and only gains the sign if it lacks one, so "$x" does not become "$$x" and empty text
    // gives a bare "$".
    const struct {
        const char* in;
        const char* out;
    } amounts[] = {{"25", "$25.00"}, {"7.5", "$7.50"}, {"$12", "$12.00"},
                   {"abc", "$abc"},  {"$x", "$x"},     {"", "$"}};
    for (const auto& a : amounts) EXPECT_EQ(formatWithdrawalAmount(a.in), a.out) << a.in;
    // Text that is no known date comes back unchanged. The last row keeps the day as written:
    // 23:30 at +05:30 is 18:00 UTC, which would already be 6 March in a zone nine hours ahead of
    // UTC.
    const struct {
        const char* in;
        const char* out;
    } dates[] = {{"2024-03-05", "05 Mar 2024"},
                 {"05-Mar-2024", "05 Mar 2024"},
                 {"March 5", "March 5"},
                 {"2024-03-05T23:30:00+05:30", "05 Mar 2024"}};
    for (const auto& d : dates) EXPECT_EQ(formatWithdrawalDate(d.in), d.out) << d.in;
}

TEST_F(WalletApi, RequestsCarryTheirFormsAndFailuresTheirTexts) {
    // Both steps post to the same path, so the queue order decides who gets which answer: the
    // boolean is for the request, the word for the confirmation.
    server.enqueue("POST", "/app/request-payout", BackendResponse::json({{"status", true}}));
    server.enqueue("POST", "/app/request-payout", BackendResponse::json({{"status", "success"}}));
    WithdrawRepositoryImpl r = repo();
    EXPECT_TRUE(test::runSync(r.requestPayout(" 25 ", " me@pay.com ")).success);
    EXPECT_TRUE(test::runSync(r.confirmPayout("25", " 123456 ", "me@pay.com")).success);
    const auto sent = server.requestsTo("/app/request-payout");
    ASSERT_EQ(sent.size(), 2);
    // Lists compare in order, so this fixes the order of the fields too. The blanks typed around
    // the amount and receiver are gone.
    EXPECT_EQ(sent[0].formFields,
              (QList<std::pair<QString, QString>>{{"receiver", "me@pay.com"}, {"amount", "25"}}));
    EXPECT_EQ(sent[1].formFields,
              (QList<std::pair<QString, QString>>{
                  {"receiver", "me@pay.com"}, {"amount", "25"}, {"otp_code", "123456"}, {"reset_otp", "0"}}));

    // A body that can't be parsed gives the fixed text, while an error answer with a message of
    // its own shows that message.
    server.enqueue("GET", "/app/withdrawMoney", BackendResponse::text("not json"));
    EXPECT_EQ(test::failureOf(r.fetchBalance()), "Could not load balances.");
    server.enqueue("GET", "/app/withdrawMoney", BackendResponse::json({{"message", "Down for upkeep"}}, 503));
    EXPECT_EQ(test::failureOf(r.fetchBalance()), "Down for upkeep");
    userId.clear();
    // Forgetting the earlier requests lets the count of 0 below prove that an empty user id fails
    // before anything is sent.
    server.clearRequests();
    EXPECT_EQ(test::failureOf(r.fetchWithdrawalHistory()), "Could not load history. Please sign in again.");
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(WalletApi, ThePayoutRoadWithTheStandInsCode) {
    // The wallet routes take the account directory that the auth routes return, so those are
    // registered first.
    const backend::AccountDirectory accounts = backend::registerAuthRoutes(server);
    backend::registerWalletRoutes(server, accounts);
    const test::DemoSession session = test::signInDemo(*client);
    connect(session.accessToken);
    const QString uid = session.uid;
    WithdrawRepositoryImpl r = repo();

    EXPECT_EQ(test::runSync(r.fetchBalance()), (BalanceSummary{45, 12, 80}));
    EXPECT_EQ(test::runSync(r.fetchWithdrawalHistory()).size(), 23);
    // 500 is far above the available 45 and is refused; the request for 20 that follows still goes
    // through.
    EXPECT_FALSE(test::runSync(r.requestPayout("500", "me@pay.com")).success);
    const auto asked = test::runSync(r.requestPayout("20", "me@pay.com"));
    EXPECT_TRUE(asked.success);
    const auto code = backend::standInPayoutCode(uid);
    ASSERT_TRUE(code);
    EXPECT_FALSE(server.requestsTo("/app/request-payout").last().body.contains(code->toUtf8()));
    // A wrong code does not use up the pending payout: the right code is accepted straight after
    // it.
    EXPECT_FALSE(test::runSync(r.confirmPayout("20", "000000", "me@pay.com")).success);
    const auto paid = test::runSync(r.confirmPayout("20", *code, "me@pay.com"));
    EXPECT_TRUE(paid.success);
    EXPECT_EQ(paid.message, "Your payout of $20 is on its way");
    // 45 less the 20 paid out leaves 25, and the history grows from 23 to 24 entries with the new
    // payout first.
    EXPECT_EQ(test::runSync(r.fetchBalance()).available, 25);
    const auto history = test::runSync(r.fetchWithdrawalHistory());
    EXPECT_EQ(history.size(), 24);
    EXPECT_EQ(history.first().receiverId, "me@pay.com");
}

}  // namespace tovik::settings
