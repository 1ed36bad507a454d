// The coin readers as tables: launch links, initials, dates, statuses, counts and money.
#include "features/coins/data/coins_models.h"
#include "features/coins/public/coins_money.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace coins_records_test {

using namespace tovik;
using namespace tovik::coins;

namespace {

QString launch(const char* text) {
    const auto uri = tryParseLaunchUri(QString::fromUtf8(text));
    return uri ? uri->toString(QUrl::FullyEncoded) : QStringLiteral("<none>");
}

}  // namespace

// The rows expect outer spaces to be trimmed and a missing scheme to become https. The shopper
// placeholder is cut out of a path but makes a host unusable. Schemes other than http and https,
// user info before the host, numeric addresses and single-label hosts such as localhost are all
// refused.
TEST(CoinsLinks, OnlyHttpAddressesWithARealHostPass) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://shop.example.com/deal?x=1", "https://shop.example.com/deal?x=1"},
        {"  shop.example.com/a  ", "https://shop.example.com/a"},
        {"//cdn.shop.com/p", "https://cdn.shop.com/p"},
        {"HTTP://Shop.COM", "http://shop.com"},
        {"https://shop.com/r/{tovik-shopperid}", "https://shop.com/r/"},
        {"https://shop.com/a b", "https://shop.com/a%20b"},
        {"javascript:alert(1)", "<none>"},
        {"JavaScript:alert(1)", "<none>"},
        {"about:blank", "<none>"},
        {"data:text/html,<b>x</b>", "<none>"},
        {"file:///etc/passwd", "<none>"},
        {"ftp://shop.com/x", "<none>"},
        {"//host", "<none>"},
        {"user@host.com", "<none>"},
        {"https://shop.com@evil.example", "<none>"},
        {"", "<none>"},
        {"   ", "<none>"},
        {"#", "<none>"},
        {"-", "<none>"},
        {"null", "<none>"},
        {"Undefined", "<none>"},
        {"{tovik-shopperid}", "<none>"},
        {"https://{tovik-shopperid}.shop.com", "<none>"},
        {"https://b\xc3\xbc" "cher.de", "<none>"},
        {"https://shop.c", "<none>"},
        {"https://1.2.3.4", "<none>"},
        {"https://shop.co1", "<none>"},
        {"https://localhost/x", "<none>"},
        {"https://sh op.com", "<none>"},
        {"shop .com", "<none>"},
        {"https:///path", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(launch(c.in), QString::fromUtf8(c.out)) << c.in;
    // An absent link is refused in the same way as unusable text.
    EXPECT_FALSE(tryParseLaunchUri(std::nullopt));
}

// Two words give the first character of each, and a single word gives up to its first two, in
// upper case. A name without letters or digits falls back to "TC".
TEST(CoinsRecords, InitialsStatusesAndCounts) {
    const struct {
        const char* name;
        const char* initials;
    } names[] = {{"Green Market", "GM"}, {"Market", "MA"}, {"m", "M"}, {"!!!", "TC"}, {"-", "TC"},
                 {"  a\tb c ", "AB"},   {"7-Eleven", "7E"}, {"Caf\xc3\xa9 Noir", "CN"}};
    for (const auto& n : names) EXPECT_EQ(coinInitials(QString::fromUtf8(n.name)), n.initials) << n.name;

    EXPECT_EQ(coinTransactionStatusFromString("1"), CoinTransactionStatus::approved);
    EXPECT_EQ(coinTransactionStatusFromString("approved"), CoinTransactionStatus::approved);
    EXPECT_EQ(coinTransactionStatusFromString("2"), CoinTransactionStatus::redeemed);
    EXPECT_EQ(coinTransactionStatusFromString("redeemed"), CoinTransactionStatus::redeemed);
    // Matching is exact and case-sensitive, and whatever is not recognised becomes pending.
    // "APPROVED" therefore must not count as approved.
    for (const char* other : {"APPROVED", "rejected", "0", "", "pending"})
        EXPECT_EQ(coinTransactionStatusFromString(other), CoinTransactionStatus::pending) << other;

    // JSON numbers are cut toward zero, so 15.9 gives 15 and -15.9 gives -15. Text has to be a
    // whole number once trimmed, so "15.5" gives 0 and not 15. A number too large for qint64 is
    // clamped to its maximum.
    const struct {
        Json in;
        qint64 out;
    } counts[] = {{Json(1500), 1500}, {Json("1500"), 1500}, {Json("15.5"), 0},   {Json(15.9), 15},
                  {Json(-15.9), -15}, {Json(nullptr), 0},   {Json("abc"), 0},    {Json(true), 0},
                  {Json(" 42 "), 42}, {Json(1e300), std::numeric_limits<qint64>::max()}};
    for (const auto& c : counts) EXPECT_EQ(parseCoinCount(&c.in), c.out) << c.in.dump();
    // A null pointer is accepted as well as a JSON null, and both read as 0.
    EXPECT_EQ(parseCoinCount(nullptr), 0);
}

// A thousand coins make a dollar, so ten coins make a cent. 1005 coins are 100.5 cents, which
// round to 101 and print as $1.01.
TEST(CoinsRecords, MoneyNeverGoesThroughFloatingPoint) {
    EXPECT_EQ(dollarsFromCoins(1500), "$1.50");
    EXPECT_EQ(dollarsFromCoins(1005), "$1.01");  // a half cent rounds up
    EXPECT_EQ(dollarsFromCoins(1004), "$1.00");
    EXPECT_EQ(dollarsFromCoins(0), "$0.00");
    EXPECT_EQ(dollarsFromCoins(20000), "$20.00");
    // A negative half cent rounds away from zero: -100.5 cents become -101. The sign stands after
    // the dollar sign.
    EXPECT_EQ(dollarsFromCoins(-1005), "$-1.01");
    EXPECT_EQ(dollarsFromCoins(9007199254740993LL), "$9007199254740.99");  // beyond a double's integers

    // At most two decimals are read, and a single one counts as tenths: "12.5" is 1250 cents. A
    // third decimal is refused and not rounded, as are signs, grouping commas and exponents. The
    // last row is refused although its 999999999999999900 cents would fit a qint64, so the
    // expected limit lies below that type's own.
    const struct {
        const char* in;
        std::optional<qint64> cents;
    } amounts[] = {{"$12", 1200},       {"12.50", 1250},        {" 12.5 ", 1250},    {"0.05", 5},
                   {"$ 10", 1000},      {".5", 50},             {"12.", 1200},       {"12.505", std::nullopt},
                   {"1,000", std::nullopt}, {"-5", std::nullopt}, {"", std::nullopt}, {"$", std::nullopt},
                   {".", std::nullopt}, {"1e3", std::nullopt},  {"12.5.0", std::nullopt},
                   {"9999999999999999", std::nullopt}};
    for (const auto& a : amounts) EXPECT_EQ(parseAmountCents(a.in), a.cents) << a.in;
    // Two decimals are kept even for whole dollars, and no currency sign is added.
    EXPECT_EQ(formatCents(1200), "12.00");
    EXPECT_EQ(formatCents(5), "0.05");
}

TEST(CoinsRecords, HistoryElementsReadLeniently) {
    // One payload mixes good, swapped, partial and wrongly typed elements, so that a single bad
    // one is shown not to spoil the rest.
    const Json data = Json::parse(R"js({
        "available_coins": "12500", "redeemable": 20000.7, "approved": null, "redeemed": "x",
        "coins_history": [
          {"id": 7, "store": "<a href=\"https://green.example.com/x\">Green Market</a>", "coins": 1500,
           "status": 1, "date": "2024-03-05T10:00:00Z"},
          "not an object",
          {"store": "<a href=\"Swapped Shop\"> https://swapped.example.com/ </a>", "coins": "1005",
           "date": "yesterday"},
          {"id": "x4", "store": "<a href=\"#\">Hash Store</a>", "website": "hash.example.org",
           "date": "2024-03-05T23:30:00+05:30"},
          {"id": "x5", "store": "<b>Bold</b> Shop", "url": "javascript:void(0)", "link": "link.example.net",
           "date": null},
          {"id": "x6", "store": null, "url": "nope"},
          {"id": "x7", "store": "!!!", "date": ""}
        ]})js");
    const CoinDashboardEntity d = coinDashboardFromJson(data);
    // Balances follow the same count rules: the text "12500" is read, 20000.7 is cut to 20000, and
    // null and "x" become 0.
    EXPECT_EQ(d.balance.availableCoins, 12500);
    EXPECT_EQ(d.balance.redeemableCoins, 20000);
    EXPECT_EQ(d.balance.approvedCoins, 0);
    EXPECT_EQ(d.balance.redeemedCoins, 0);
    EXPECT_EQ(d.balance.exchangeRateLabel, "1,000 TC = $1.00");
    // Seven elements went in; the bare string is dropped.
    ASSERT_EQ(d.transactions.size(), 6);

    const auto& t = d.transactions;
    EXPECT_EQ(t[0].id, "7");
    EXPECT_EQ(t[0].storeName, "Green Market");
    EXPECT_EQ(t[0].storeLink, "https://green.example.com/x");
    // Dates are shown day first, so this is 5 March.
    EXPECT_EQ(t[0].date, "05/03/2024");
    EXPECT_EQ(t[0].status, CoinTransactionStatus::approved);
    EXPECT_EQ(t[0].initials, "GM");

    // An object without an id gets its one-based place in the raw array: index 2 gives "3".
    EXPECT_EQ(t[1].id, "3");  // the element that is no object still counts for the positions
    // Here the name sits in href and the address in the anchor's text; the reader has to tell
    // which is which.
    EXPECT_EQ(t[1].storeName, "Swapped Shop");
    EXPECT_EQ(t[1].storeLink, "https://swapped.example.com/");
    // Text that is no date is kept as it came, while a null or empty date below becomes "Today".
    EXPECT_EQ(t[1].date, "yesterday");
    EXPECT_EQ(t[1].coins, 1005);

    EXPECT_EQ(t[2].storeName, "Hash Store");
    // The "#" in href is no usable link, so the website field is used and given https.
    EXPECT_EQ(t[2].storeLink, "https://hash.example.org");
    EXPECT_EQ(t[2].date, "05/03/2024");  // as written, not moved into another zone

    EXPECT_EQ(t[3].storeName, "Bold Shop");
    // The javascript address in url is refused, and the search goes on to the link field.
    EXPECT_EQ(t[3].storeLink, "https://link.example.net");
    EXPECT_EQ(t[3].date, "Today");

    // A null store gives the name "-", which has no letters to take initials from. The address
    // "nope" has no real host, so the entry ends up without a link.
    EXPECT_EQ(t[4].storeName, "-");
    EXPECT_EQ(t[4].initials, "TC");
    EXPECT_FALSE(t[4].storeLink);
    EXPECT_FALSE(t[4].launchableUri());

    EXPECT_EQ(t[5].storeName, "!!!");
    EXPECT_EQ(t[5].initials, "TC");
    EXPECT_EQ(t[5].date, "Today");
}

}  // namespace coins_records_test
