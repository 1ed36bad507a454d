/*
 * Reads coins replies into entities and prefers a usable default to an error, so one odd field
 * does not lose the rest. The dashboard reader takes the balances and passes each history element
 * to the transaction reader, which works out the store name, link, count, date and initials with
 * the helpers here.
 */
#include "features/coins/data/coins_models.h"

#include "platform/html/html_document.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "platform/text/ascii.h"
#include "platform/text/trim.h"

#include <cmath>
#include <utility>
#include <limits>

namespace tovik::coins {
namespace {

std::optional<QString> textOf(const Json& object, std::string_view key) {
    return json::findText(object, key);
}

struct StoreText {
    QString name;
    std::optional<QString> anchorLink;
};

// Splits a store field that may be plain text or a piece of HTML. Text without both angle brackets
// is returned untouched; markup without an anchor gives its trimmed text and no link; otherwise
// the first anchor gives name and link. The two are swapped only when the href does not parse as a
// link and the text does.
StoreText readStore(const QString& raw) {
    if (!raw.contains(u'<') || !raw.contains(u'>')) return {raw, std::nullopt};
    const html::HtmlDocument doc = html::HtmlDocument::parseFragment(raw);
    const html::NodeId anchor = doc.querySelector(doc.root(), u"a");
    if (anchor == html::kNoNode) return {text::trim(doc.textContent(doc.root())), std::nullopt};
    const QString anchorText = text::trim(doc.textContent(anchor));
    const std::optional<QString> hrefAttr = doc.attribute(anchor, QStringLiteral("href"));
    const QString href = hrefAttr ? text::trim(*hrefAttr) : QString();
    // Some stores arrive with the name in "href" and the address as the text.
    if (!href.isEmpty() && !tryParseLaunchUri(href) &&
        (anchorText.startsWith(u"http://") || anchorText.startsWith(u"https://")) && tryParseLaunchUri(anchorText))
        return {href, anchorText};
    return {anchorText, href.isEmpty() ? std::nullopt : std::optional<QString>(href)};
}

// Missing, null and empty dates read "Today", and text that is not ISO 8601 is shown unchanged.
QString displayDate(const Json& element) {
    const Json* v = json::member(element, "date");
    if (!v || v->is_null()) return QStringLiteral("Today");
    const QString text = json::asText(*v);
    if (text.isEmpty()) return QStringLiteral("Today");
    const auto parsed = text::parseIso8601(text);
    if (!parsed) return text;
    // The date as written, without moving it into another zone.
    const QString head = text::trim(text).left(10);
    // Taking the first ten characters keeps the written day even when the time carries an offset.
    // ISO forms that do not begin with yyyy-MM-dd fall back to the parsed date.
    const QDate written = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    return (written.isValid() ? written : parsed->date()).toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

qint64 parseCoinCount(const Json* value) {
    if (!value || value->is_null()) return 0;
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            const auto u = value->get<std::uint64_t>();
            // A value above the signed range is held at the maximum; a plain cast would turn it
            // negative.
            return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
                       ? std::numeric_limits<qint64>::max()
                       : static_cast<qint64>(u);
        }
        return value->get<qint64>();
    }
    if (value->is_number_float()) {
        const double d = std::trunc(value->get<double>());
        // NaN and both infinities survive trunc and count as 0.
        if (!std::isfinite(d)) return 0;
        // Casting a double outside the qint64 range is undefined, so the limits sit slightly
        // inside it, at 9.2e18 against about 9.22e18. Within them 15.9 gives 15 and -15.9 gives
        // -15.
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    bool ok = false;
    // Text too large for qint64 fails to convert and gives 0, unlike numbers, which stop at the
    // limit.
    const qint64 n = text::trim(json::asText(*value)).toLongLong(&ok);
    return ok ? n : 0;
}

// Other characters are dropped before the split and do not separate words: "Big Red Shop" gives
// "BR", but "Go-Kart" becomes "GoKart", a single word, and gives "GO".
QString coinInitials(const QString& name) {
    QString cleaned;
    for (const QChar c : name)
        if (text::isAsciiAlnum(c) || c.isSpace()) cleaned.append(c);
    cleaned = text::trim(cleaned);
    if (cleaned.isEmpty()) return QStringLiteral("TC");
    QStringList words;
    QString word;
    for (const QChar c : cleaned) {
        if (c.isSpace()) {
            // The exchange hands over the finished word and leaves an empty one, so a run of
            // spaces adds no empty words.
            if (!word.isEmpty()) words.append(std::exchange(word, QString()));
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty()) words.append(word);
    if (words.size() < 2) return cleaned.left(cleaned.size() == 1 ? 1 : 2).toUpper();
    return (words[0].left(1) + words[1].left(1)).toUpper();
}

CoinTransactionEntity coinTransactionFromJson(const Json& element, const QString& fallbackId) {
    CoinTransactionEntity t;
    const QString raw = textOf(element, "store").value_or(QStringLiteral("-"));
    StoreText store = readStore(raw);
    t.storeName = store.name.isEmpty() ? QStringLiteral("-") : store.name;
    // The order is the priority: the first field that parses as a link wins, and one that does not
    // parse is passed over. The anchor from the store text is tried only after all of these.
    for (const char* key : {"url", "redirect_url", "website", "store_url", "link"}) {
        if (const auto uri = tryParseLaunchUri(textOf(element, key))) {
            t.storeLink = uri->toString(QUrl::FullyEncoded);
            break;
        }
    }
    if (!t.storeLink)
        if (const auto uri = tryParseLaunchUri(store.anchorLink)) t.storeLink = uri->toString(QUrl::FullyEncoded);
    t.coins = parseCoinCount(json::member(element, "coins"));
    t.status = coinTransactionStatusFromString(json::getText(element, "status"));
    t.date = displayDate(element);
    // Needs storeName to be set already. For the placeholder "-" the result is "TC".
    t.initials = coinInitials(t.storeName);
    t.id = textOf(element, "id").value_or(fallbackId);
    return t;
}

CoinDashboardEntity coinDashboardFromJson(const Json& data) {
    CoinDashboardEntity d;
    d.balance.availableCoins = parseCoinCount(json::member(data, "available_coins"));
    d.balance.redeemableCoins = parseCoinCount(json::member(data, "redeemable"));
    d.balance.approvedCoins = parseCoinCount(json::member(data, "approved"));
    d.balance.redeemedCoins = parseCoinCount(json::member(data, "redeemed"));
    d.balance.joiningBonusCoins = parseCoinCount(json::member(data, "joining_bonus"));
    // A missing history, or one that is not an array, leaves the list empty and the balances as
    // read.
    const Json* history = json::member(data, "coins_history");
    if (history && history->is_array()) {
        int position = 0;
        for (const Json& element : *history) {
            // Counted before the type check, so skipped elements use up a number: an object, a 5
            // and another object give the fallback ids "1" and "3".
            ++position;
            if (element.is_object())
                d.transactions.append(coinTransactionFromJson(element, QString::number(position)));
        }
    }
    return d;
}

}  // namespace tovik::coins
