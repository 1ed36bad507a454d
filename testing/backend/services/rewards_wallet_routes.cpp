// The cash-back wallet of the stand-in, per signed-in account: the three totals, 23 past
// withdrawals, and the two payout steps. The request step checks the amount against the
// available balance and makes a six-digit code, which goes to the stand-in's own log and to
// standInPayoutCode (a test reads it there) instead of an e-mail; the confirmation compares it,
// pays out and adds a history entry. Neither the code nor the address is ever echoed back.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/backend/services/rewards_common.h"
#include "testing/helpers/pdf_file.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>

#include <memory>

namespace tovik::backend {
namespace rewards_wallet {
namespace {

// Simulates a cash-back wallet with billing pages, all in memory. Handlers check the login, lock
// the shared store and work on the account's wallet, which is seeded on first use. A payout takes
// two calls to the same route: one without a code stores a fresh code with its amount and
// receiver, and one with the code must repeat both before the balance drops. The code is also
// copied into a file-wide map under its own mutex, where callers outside the routes can read it.
// The invoice routes use fixed data and no wallet.
struct Wallet {
    qint64 available = 45, pending = 12, allTime = 80;
    Json history = Json::array();
    QString code, codeAmount, codeReceiver;
};

// Fourteen purchases and bonuses: approved, pending and unknown states, numbers and texts.
Json cashbackEntries() {
    // The list repeats after seven names, so entries 2 and 9 get the empty one; that empty name is
    // also what turns their cashback_type into "Bonus" further down.
    static const char* stores[] = {"Green Market", "Bora Hub",    "",          "Nimbus Shoes",
                                   "Atlas Books",  "Corner Cafe", "Orbit Tech"};
    Json list = Json::array();
    for (int i = 0; i < 14; ++i) {
        // Types alternate with the index: entry 0 has the number 2 as amount and the number 2 as
        // status, while entry 1 has "2.20" and "1". The explicit Json wrappers are needed because
        // both branches of a conditional must share one type. Purchases step back six days each,
        // from 2024-03-05 to 2024-02-28 and so on.
        Json e = {{"id", i + 1},
                  {"advertiser_name", stores[i % 7]},
                  {"amount", i % 3 == 0 ? Json(2 + i) : Json(std::to_string(1 + i) + ".20")},
                  {"status", i % 4 == 0 ? Json(2)
                                        : Json(i % 4 == 1   ? "1"
                                               : i % 4 == 2 ? "2"
                                                            : "0")},
                  {"cashback_type", stores[i % 7][0] ? "Purchase" : "Bonus"},
                  {"purchase_date",
                   QDate(2024, 3, 5).addDays(-i * 6).toString(Qt::ISODate).toStdString() + " 14:30:00"}};
        // Entries 0, 5 and 10 alone carry this key, dated three days after their purchase; a
        // reader must accept its absence in the others.
        if (i % 5 == 0)
            e["updated_on"] = QDate(2024, 3, 8).addDays(-i * 6).toString(Qt::ISODate).toStdString();
        list.push_back(e);
    }
    return list;
}

struct WalletStore {
    QMutex mutex;
    QHash<QString, Wallet> byUid;
    // Creates the seeded wallet on the first call for a uid, so the mutex has to be held already.
    // The reference is good while that lock lasts, since a later insert can move the hash's
    // entries.
    Wallet& of(const QString& uid) {
        auto it = byUid.find(uid);
        if (it == byUid.end()) {
            Wallet w;
            // Seeds run from the oldest to the newest, nine days apart, with ids TX5000 to TX5022.
            // Entries 3, 10 and 17 are failed, every fifth one from 0 has an empty receiver, and
            // amounts alternate between numbers such as 14 and texts such as "15.50".
            for (int i = 0; i < 23; ++i)
                w.history.push_back(
                    {{"date", QDate(2024, 1, 1).addDays(i * 9).toString(Qt::ISODate).toStdString()},
                     {"amount", i % 4 == 0 ? Json(10 + i) : Json(std::to_string(10 + i) + ".50")},
                     {"transaction_id", "TX" + std::to_string(5000 + i)},
                     {"receiver_id", i % 5 == 0 ? "" : "payee" + std::to_string(i) + "@example.com"},
                     {"status", i % 7 == 3 ? "2" : "1"},
                     {"status_name", i % 7 == 3 ? "Failed" : "Success"}});
            it = byUid.insert(uid, w);
        }
        return *it;
    }
};

// Separate from the wallet mutex because standInPayoutCode has no access to the store, which lives
// inside the route handlers. Where both are needed, the wallet mutex is taken first; keep that
// order so that two threads cannot block each other.
QMutex codesMutex;
QHash<QString, QString>& codes() {
    static QHash<QString, QString> byUid;
    return byUid;
}

}  // namespace
}  // namespace rewards_wallet

// Gives the code most recently issued for the uid, or nullopt if none was. The map entry stays
// after a payout, so a value here does not mean that the code can still be used; the wallet's own
// copy decides that.
std::optional<QString> standInPayoutCode(const QString& uid) {
    using namespace rewards_wallet;
    QMutexLocker lock(&codesMutex);
    const auto it = codes().constFind(uid);
    if (it == codes().constEnd()) return std::nullopt;
    return *it;
}

// A one-page PDF with one line of text, whole (objects, cross-reference table and trailer), so
// that a reader opens what a download saved.
static QByteArray invoicePdf(const QString& line) {
    // Parentheses delimit a PDF text string and a backslash starts an escape in it, so each
    // becomes a blank to keep the string well formed.
    const QByteArray text = line.toLatin1().replace('(', ' ').replace(')', ' ').replace('\\', ' ');
    const QByteArray stream = "BT /F1 18 Tf 72 720 Td (" + text + ") Tj ET";
    // Position gives the object number: "2 0 R" in the catalog means the second item, so
    // reordering the list breaks the references. The length is taken from the finished stream and
    // has to match its bytes.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    return test::pdfOfObjects(objects);
}

void registerWalletRoutes(Backend& backend, AccountDirectory accounts) {
    using namespace rewards_wallet;
    auto store = std::make_shared<WalletStore>();

    backend.route("GET", "/app/withdrawMoney", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        QMutexLocker lock(&store->mutex);
        const Wallet& w = store->of(me->uid);
        // The three totals come in three JSON types: from the seed, the number 45, the text "12"
        // and the fraction 80.4.
        return BackendResponse::json({{"status", true},
                                      {"response",
                                       {{"available_cashback_value", w.available},
                                        {"pending_cashback_value", std::to_string(w.pending)},
                                        {"all_time_cashback_value", double(w.allTime) + 0.4}}}});
    });

    backend.route("POST", "/app/historyPayout", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        QMutexLocker lock(&store->mutex);
        // Withdrawals belong to the account, while the cash-back list is rebuilt on each call and
        // is the same for everyone.
        return BackendResponse::json({{"status", true},
                                      {"response",
                                       {{"app_cashback_withdrawal", store->of(me->uid).history},
                                        {"all_cashback", cashbackEntries()}}}});
    });

    // Billing: three invoices (the second without a transaction id) and the e-mail step.
    backend.route("GET", "/app/get-billing-information", [accounts](const BackendRequest& r) {
        if (!accounts.signedIn(r)) return rewards::unauthorised();
        // The invoices lie on the stand-in itself: a download reaches no other address.
        const std::string origin = "http://" + (r.header("Host").isEmpty() ? std::string("127.0.0.1")
                                                                           : r.header("Host").toStdString());
        Json list = Json::array();
        for (int i = 0; i < 3; ++i)
            list.push_back(
                {{"date", QDate(2024, 3, 5).addMonths(-i).toString(Qt::ISODate).toStdString() + " 10:20:30"},
                 {"transaction_id", i == 1 ? Json("Not Available") : Json("TXB" + std::to_string(700 + i))},
                 {"type", i == 2 ? "" : "Monthly"},
                 {"subscribe_id", 1234 + i},
                 {"billing_amount", i == 0 ? Json(9.99) : Json("$19.99")},
                 {"status", "paid"},
                 {"invoice", origin + "/app/invoices/" + std::to_string(i) + ".pdf"}});
        return BackendResponse::json({{"status", true}, {"response", list}});
    });
    backend.route("GET", "/app/invoices/:name", [](const BackendRequest& r) {
        const QString name = r.params.value(QStringLiteral("name"));
        // Just these three names pass, so cutting the last four characters below leaves the digit:
        // "1.pdf" prints "Invoice 1".
        if (name != u"0.pdf" && name != u"1.pdf" && name != u"2.pdf")
            return BackendResponse::json({{"message", "Invoice not found"}}, 404);
        return BackendResponse::bytes(invoicePdf(QStringLiteral("Invoice ") + name.chopped(4)),
                                      "application/pdf");
    });
    backend.route("GET", "/app/emailInvoice", [accounts](const BackendRequest& r) {
        if (!accounts.signedIn(r)) return rewards::unauthorised();
        // A missing transaction_id and an empty one are treated alike. Any other text is accepted
        // without being compared with the billing list.
        if (r.query(QStringLiteral("transaction_id")).value_or(QString()).isEmpty())
            return BackendResponse::json({{"status", false}, {"message", "Unknown transaction"}});
        return BackendResponse::json(
            {{"status", true}, {"response", Json::object()}, {"message", "Invoice sent"}});
    });

    backend.route("POST", "/app/request-payout", [store, accounts](const BackendRequest& r) {
        const auto me = accounts.signedIn(r);
        if (!me) return rewards::unauthorised();
        const QString receiver = rewards::formField(r, QStringLiteral("receiver"));
        const QString amount = rewards::formField(r, QStringLiteral("amount"));
        const QString code = rewards::formField(r, QStringLiteral("otp_code"));
        // Taken before the balance check and held to the end, so two confirmations cannot both
        // spend the same balance or use the same code.
        QMutexLocker lock(&store->mutex);
        Wallet& w = store->of(me->uid);
        bool ok = false;
        // Whole dollars only: "10.50" or an empty text fails to parse and gets the minimum-amount
        // answer. Both steps pass these checks, so a balance that shrank after the code was issued
        // still stops the payout.
        const qint64 dollars = amount.toLongLong(&ok);
        if (!ok || dollars < 10)
            return BackendResponse::json(
                {{"status", false}, {"message", "The minimum withdrawal amount is $10"}});
        if (dollars > w.available)
            return BackendResponse::json(
                {{"status", false}, {"message", "Amount exceeds your available balance"}});
        if (code.isEmpty()) {
            // The upper bound is exclusive, which gives 100000 to 999999: six digits without a
            // leading zero. A repeated request overwrites the earlier code, amount and receiver.
            w.code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
            w.codeAmount = amount;
            w.codeReceiver = receiver;
            {
                QMutexLocker codesLock(&codesMutex);
                codes().insert(me->uid, w.code);
            }
            qInfo().noquote()
                << QStringLiteral("stand-in: payout code for account %1: %2").arg(me->uid, w.code);
            return BackendResponse::json({{"status", true}, {"message", "Please Enter OTP received on"}});
        }
        // Amount and receiver are compared as texts with those of the first step, so "20" followed
        // by "020" is refused although both parse to 20. A failed attempt leaves the stored code
        // in place, and the client may try again.
        if (w.code.isEmpty() || code != w.code || amount != w.codeAmount || receiver != w.codeReceiver)
            return BackendResponse::json({{"status", false}, {"message", "Invalid OTP, please try again"}});
        // Clearing the code makes it single-use: sending the same confirmation again meets an
        // empty stored code and is refused.
        w.code.clear();
        w.available -= dollars;
        // New payouts go to the front, ahead of the seeds. The id uses the size before the insert,
        // so the first payout after 23 seeds is TX9023. Paying 20 out of 45 leaves 25 available.
        w.history.insert(w.history.begin(),
                         Json{{"date", QDate::currentDate().toString(Qt::ISODate).toStdString()},
                              {"amount", std::to_string(dollars)},
                              {"transaction_id", "TX" + std::to_string(9000 + w.history.size())},
                              {"receiver_id", receiver.toStdString()},
                              {"status", "1"},
                              {"status_name", "Success"}});
        return BackendResponse::json(
            {{"status", "success"},
             {"message", QStringLiteral("Your payout of $%1 is on its way").arg(dollars).toStdString()}});
    });
}

}  // namespace tovik::backend
