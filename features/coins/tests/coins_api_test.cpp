// The coin calls over the loopback stand-in: the reply rules as a table of scripted answers, what
// each request carries, the repository's failure texts, and the whole road as a signed-in account.
#include "core/network/api_client.h"
#include "features/coins/data/coins_remote_data_source.h"
#include "features/coins/data/coins_repo_impl.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/demo_session.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"
#include "testing/helpers/no_api_cache.h"

#include <gtest/gtest.h>

namespace tovik::coins {
namespace {

using backend::BackendResponse;

// Each test gets its own server and a data source that starts without a token. connect() replaces
// the source, so a repository meant to act as signed in has to be built after the call that passes
// the token.
struct CoinsApi : ::testing::Test {
    backend::Backend server;
    std::shared_ptr<CoinsRemoteDataSourceImpl> source;

    void SetUp() override {
        // A port of 0 means the server did not start; the assertion then ends the setup before a
        // client is pointed at it.
        ASSERT_NE(server.listen(), 0);
        connect();
    }
    void connect(const QByteArray& token = {}) {
        source =
            std::make_shared<CoinsRemoteDataSourceImpl>(test::uncachedApiClient(server.baseUrl(), token));
    }
};

// What an operation makes of one reply: its value, or the thrown message.
QString outcome(CoinsRemoteDataSource& s, const QString& op) {
    // Only a ServerException becomes text. Any other exception leaves this function and fails the
    // test, so the table also pins the type that is thrown.
    try {
        // The call returns the whole reply, of which only the "data" member is compared.
        if (op == u"data") return QString::fromStdString(test::runSync(s.getCoinsData())["data"].dump());
        if (op == u"available") return QString::number(test::runSync(s.getAvailableCoins()));
        if (op == u"link") return test::runSync(s.getReferralLink()).value_or(QStringLiteral("<none>"));
        if (op == u"redeem") return test::runSync(s.redeemCoins());
        // The blanks around the address are deliberate: the test checks later that they are gone
        // from the request.
        if (op == u"invite") return test::runSync(s.sendInviteEmail(QStringLiteral(" a@b.co ")));
        // An operation misspelt in the table yields "?", which matches no expected text.
        return QStringLiteral("?");
    } catch (const core::ServerException& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

}  // namespace

// The rows pin when a reply counts as a success and which text a failure carries. A message from
// the server wins over the fixed text, and a null message counts as none. Flags must be real
// booleans: "true" as a string and the number 1 both fail. Coin data passes without any flag as
// long as "data" is an object, but an empty redeem reply is a failure. Available coins accept
// "1500" as text, cut 15.9 to 15, and read "15.5" as text or a missing value as 0.
TEST_F(CoinsApi, ReplyRulesOfTheFiveCalls) {
    const struct {
        const char* op;
        const char* method;
        const char* path;
        const char* reply;
        const char* expected;
    } cases[] = {
        {"data", "POST", "/app/get_coins_data", R"({"success": false})",
         "error: Invalid coins data received."},
        {"data", "POST", "/app/get_coins_data", R"({"success": true, "data": [1]})",
         "error: Invalid coins data received."},
        {"data", "POST", "/app/get_coins_data", R"({"data": {"redeemed": 1}})", R"({"redeemed":1})"},
        {"data", "POST", "/app/get_coins_data", R"({"status": false, "message": "Not now"})",
         "error: Not now"},
        {"data", "POST", "/app/get_coins_data", R"([1, 2])", "error: Invalid coins data received."},
        {"available", "POST", "/app/get-available-coins", R"({"status": false, "message": null})",
         "error: Failed to fetch available coins."},
        {"available", "POST", "/app/get-available-coins", R"({"status": true, "data": "1500"})", "1500"},
        {"available", "POST", "/app/get-available-coins", R"({"status": true, "data": "15.5"})", "0"},
        {"available", "POST", "/app/get-available-coins", R"({"status": true, "data": 15.9})", "15"},
        {"available", "POST", "/app/get-available-coins", R"({"status": true})", "0"},
        {"available", "POST", "/app/get-available-coins", R"({"status": "true", "message": "m", "data": 5})",
         "error: m"},
        {"link", "POST", "/app/generate_referral_link", R"({"status": true})", "<none>"},
        {"link", "POST", "/app/generate_referral_link", R"({"status": true, "response": "https://r.test/x"})",
         "https://r.test/x"},
        {"redeem", "GET", "/app/redeem_coins", R"({"success": true})", "Coins redeemed successfully!"},
        {"redeem", "GET", "/app/redeem_coins", R"({"success": "true", "message": "Too few"})",
         "error: Too few"},
        {"redeem", "GET", "/app/redeem_coins", R"({})", "error: Unable to redeem coins at this time."},
        {"redeem", "GET", "/app/redeem_coins", R"({"status": true, "message": "Done"})", "Done"},
        {"invite", "POST", "/app/send_invite_email", R"({"status": true})",
         "Invitation email sent successfully!"},
        {"invite", "POST", "/app/send_invite_email", R"({"status": 1})",
         "error: Unable to send invitation email."},
    };
    // Each row queues its reply just before the one call that uses it. The operation and reply are
    // printed on a mismatch, because the rows share this one check.
    for (const auto& c : cases) {
        server.enqueue(c.method, c.path, BackendResponse::json(Json::parse(c.reply)));
        EXPECT_EQ(outcome(*source, c.op), QString::fromUtf8(c.expected)) << c.op << " " << c.reply;
    }
    // The server keeps the requests it received, so the invite rows above also serve to check what
    // was sent: the address trimmed, and the body form encoded rather than JSON.
    const auto invites = server.requestsTo("/app/send_invite_email", "POST");
    ASSERT_FALSE(invites.isEmpty());
    EXPECT_EQ(invites.last().form("email_id"), "a@b.co");
    EXPECT_TRUE(invites.last().header("Content-Type").startsWith("application/x-www-form-urlencoded"));
}

// Three kinds of failure reach the caller as a CoinsFailure with different texts: a server error
// keeps the server's message, a 401 gets a fixed session text, and a lost connection gets a
// network text.
TEST_F(CoinsApi, RepositoryFailuresCarryTheirTexts) {
    CoinsRepoImpl repo(source);
    // Returns the failure's message, or "ok" when the call succeeds, so an unexpected success
    // shows up as a plain text mismatch.
    const auto failureOf = [&](auto task) -> QString {
        try {
            test::runSync(std::move(task));
            return QStringLiteral("ok");
        } catch (const CoinsFailure& f) {
            return f.message();
        }
    };
    server.enqueue("POST", "/app/get_coins_data",
                   BackendResponse::json({{"success", false}, {"message", "Server says no"}}, 500));
    EXPECT_EQ(failureOf(repo.getCoinsDashboard()), "Server says no");
    // The reply's own message "x" must not show: for a 401 the session text replaces it.
    server.enqueue("POST", "/app/get-available-coins", BackendResponse::json({{"message", "x"}}, 401));
    EXPECT_EQ(failureOf(repo.getAvailableCoins()),
              "UnauthorizedException(message: Session expired or unauthorized. Please log in again.)");
    // Stopping the server comes last, since the calls above need it. Only the start of the text is
    // compared, as the rest depends on the connection error.
    server.stop();
    EXPECT_TRUE(failureOf(repo.getReferralLink()).startsWith("NetworkException(message: "));
}

// Runs guest, sign-in, reading, redeeming and inviting against the default routes, which keep
// state between calls. The order therefore matters: the balances are read before the redeem
// changes them.
TEST_F(CoinsApi, WholeRoadAgainstTheStandIn) {
    backend::registerDefaultRoutes(server);
    CoinsRepoImpl guest(source);
    // Without a token the call is refused, and the refusal arrives as a CoinsFailure.
    EXPECT_THROW(test::runSync(guest.getAvailableCoins()), CoinsFailure);

    // A separate client without a token performs the sign-in; the access token it obtains goes
    // into the new source.
    const auto plain = test::uncachedApiClient(server.baseUrl());
    connect(test::signInDemo(*plain).accessToken);
    CoinsRepoImpl repo(source);

    const CoinDashboardEntity d = test::runSync(repo.getCoinsDashboard());
    EXPECT_EQ(d.balance.availableCoins, 25000);
    EXPECT_EQ(d.balance.redeemableCoins, 20000);
    ASSERT_GE(d.transactions.size(), 4);
    EXPECT_EQ(d.transactions[0].storeName, "Green Market");
    EXPECT_TRUE(d.transactions[0].launchableUri());
    // The separate coin call has to agree with the balance in the dashboard.
    EXPECT_EQ(test::runSync(repo.getAvailableCoins()), 25000);
    EXPECT_TRUE(test::runSync(repo.getReferralLink()).value_or("").startsWith("https://tovik.test/invite/"));

    // The redeem takes the 20000 redeemable coins, not the 25000 available ones, and the dashboard
    // fetched next must show them as redeemed.
    EXPECT_EQ(test::runSync(repo.redeemCoins()), "Redeemed 20000 coins into your wallet.");
    EXPECT_EQ(test::runSync(repo.getCoinsDashboard()).balance.redeemedCoins, 20000);
    try {
        test::runSync(repo.redeemCoins());
        // Reached only if the second redeem does not throw, which would mean the first one had
        // left something to redeem.
        ADD_FAILURE() << "a second redeem has nothing to redeem";
    } catch (const CoinsFailure& f) {
        EXPECT_TRUE(f.message().startsWith("You need at least 20,000"));
    }
    EXPECT_EQ(test::runSync(repo.sendInviteEmail("friend@x.org")), "Invitation sent to friend@x.org.");
    // An address without "@" is refused, and that too surfaces as a CoinsFailure.
    EXPECT_THROW(test::runSync(repo.sendInviteEmail("friend")), CoinsFailure);
}

}  // namespace tovik::coins
