// The coins of the stand-in, per signed-in account: the dashboard with its history (store names as
// plain text and as anchors, one odd anchor with name and address swapped), the bare available
// count, the referral link, redeeming and referral invitations. Every call needs the login token.
//
// Redeeming moves the redeemable coins into "redeemed" once they reach 20,000 and is refused
// below that; an invitation to an address without "@" is refused. Invitations are recorded in
// the request log only.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/backend/services/rewards_common.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace tovik::backend {
namespace rewards {
namespace {

// Serves made-up coin balances as JSON from an in-memory map keyed by account uid. A handler that
// touches balances first resolves the signed-in account, then locks the shared store and asks it
// for the account, which is seeded on first use. Redeeming is the one step that alters an account;
// the dashboard and the available count show its result afterwards. The referral handlers keep no
// state, and a new registration starts again from the seed values.
struct CoinAccount {
    qint64 available = 25000;
    qint64 redeemable = 20000;
    qint64 approved = 21500;
    qint64 redeemed = 0;
    qint64 joiningBonus = 5000;
    Json history = Json::array();
};

// The mutex guards the map and the accounts in it; handlers hold it from the lookup until their
// response is built.
struct CoinStore {
    QMutex mutex;
    QHash<QString, CoinAccount> byUid;

    // Callers hold the mutex, since the first call for a uid inserts into the map. The returned
    // reference points into the hash and must not outlive the lock: a later insert for another uid
    // can move the entries.
    CoinAccount& of(const QString& uid) {
        auto it = byUid.find(uid);
        if (it == byUid.end()) {
            CoinAccount a;
            // The entries mix their types: an id is a number, a text or absent, coins come as 1500
            // or as "1005", a status is "1", 2 or a word, and a date may be malformed, null or
            // left out. Making them uniform would narrow what a reader of this history has to cope
            // with.
            a.history = Json::array({
                {{"id", 101},
                 {"store", "<a href=\"https://www.green-market.test/deals\">Green Market</a>"},
                 {"coins", 1500},
                 {"status", "1"},
                 {"date", "2024-03-05T10:00:00.000Z"}},
                {{"id", 102},
                 {"store", "Blue Outfitters"},
                 {"url", "blue-outfitters.test/{tovik-shopperid}"},
                 {"coins", 250},
                 {"status", "pending"},
                 {"date", "2024-03-04T08:30:00Z"}},
                {{"store", "<a href=\"Swapped Shop\">https://swapped.test/</a>"},
                 {"coins", "1005"},
                 {"status", 2},
                 {"date", "yesterday"}},
                {{"id", "104"}, {"store", "!!!"}, {"coins", 10}, {"status", "approved"}, {"link", "javascript:alert(1)"}},
                {{"id", "105"}, {"store", "Signup bonus"}, {"coins", 5000}, {"status", "approved"}, {"date", nullptr}},
            });
            it = byUid.insert(uid, a);
        }
        return *it;
    }
};

}  // namespace
}  // namespace rewards

using namespace rewards;

void registerRewardsRoutes(Backend& backend, AccountDirectory accounts) {
    // The lambdas copy this pointer, so the store lives as long as the last handler holding it,
    // and a redemption shows up in the next dashboard call.
    auto store = std::make_shared<CoinStore>();

    backend.route("POST", "/app/get_coins_data", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        // Held until the response exists, because the history is copied into the JSON and a
        // redemption running at the same time would append to it.
        QMutexLocker lock(&store->mutex);
        const CoinAccount& a = store->of(me->uid);
        return BackendResponse::json({{"success", true},
                                      {"data",
                                       {{"available_coins", a.available},
                                        {"redeemable", a.redeemable},
                                        {"approved", a.approved},
                                        {"redeemed", a.redeemed},
                                        {"joining_bonus", a.joiningBonus},
                                        {"coins_history", a.history}}}});
    });

    backend.route("POST", "/app/get-available-coins", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        QMutexLocker lock(&store->mutex);
        return BackendResponse::json({{"status", true}, {"data", store->of(me->uid).available}});
    });

    backend.route("POST", "/app/generate_referral_link", [accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        return BackendResponse::json(
            {{"status", true}, {"response", (QStringLiteral("https://tovik.test/invite/") + me->uid).toStdString()}});
    });

    backend.route("GET", "/app/redeem_coins", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        QMutexLocker lock(&store->mutex);
        CoinAccount& a = store->of(me->uid);
        if (a.redeemable < 20000)
            return BackendResponse::json(
                {{"success", false}, {"message", "You need at least 20,000 redeemable coins ($20) to redeem."}});
        // From the seed values, 25000 available and 20000 redeemable, redeemed becomes 20000,
        // available 5000 and redeemable 0, so a second call is refused. The amount is copied first
        // because redeemable is zeroed before the history entry and the message use it.
        const qint64 moved = a.redeemable;
        a.redeemed += moved;
        a.available = a.available > moved ? a.available - moved : 0;
        a.redeemable = 0;
        // The size is read before the entry is appended: after the five seeded entries the first
        // redemption gets the id "r6".
        a.history.push_back({{"id", "r" + std::to_string(a.history.size() + 1)},
                             {"store", "Wallet redemption"},
                             {"coins", moved},
                             {"status", "2"},
                             {"date", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}});
        return BackendResponse::json(
            {{"success", true}, {"message", QStringLiteral("Redeemed %1 coins into your wallet.").arg(moved).toStdString()}});
    });

    backend.route("POST", "/app/send_invite_email", [accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        const QString email = rewards::formField(r, QStringLiteral("email_id")).trimmed();
        if (!email.contains(u'@'))
            return BackendResponse::json({{"status", false}, {"message", "Please enter a valid email address."}});
        return BackendResponse::json(
            {{"status", true}, {"message", ("Invitation sent to " + email + ".").toStdString()}});
    });
}

}  // namespace tovik::backend
