/*
 * Decides whether a store link may be opened and reads a transaction's status text. launchableUri
 * hands its link to tryParseLaunchUri, which drops empty and placeholder texts, adds a missing
 * scheme, checks the host as written, parses, and then checks the parsed address. The later steps
 * rely on the earlier ones, and a refused link gives none, not an error.
 */
#include "features/coins/domain/coins_entities.h"

#include "platform/text/ascii.h"
#include "platform/text/trim.h"

namespace tovik::coins {
namespace {


bool hasWhitespace(QStringView s) {
    for (const QChar c : s)
        if (c.isSpace() || text::isTrimmable(c.unicode())) return true;
    return false;
}

// Dotted labels of ASCII letters, digits and hyphens, at least two, the last of two or more letters.
bool isPlausibleHost(const QString& host) {
    const QStringList labels = host.split(u'.');
    if (labels.size() < 2) return false;
    for (const QString& label : labels) {
        if (label.isEmpty()) return false;
        for (const QChar c : label)
            if (!text::isAsciiLetter(c) && !text::isAsciiDigit(c) && c != u'-') return false;
    }
    const QString& last = labels.last();
    if (last.size() < 2) return false;
    for (const QChar c : last)
        if (!text::isAsciiLetter(c)) return false;
    return true;
}

// The characters a full-URI encoding leaves alone (letters, digits and ;,/?:@&=+$-_.!~*'()#).
QString encodeFullUri(const QString& text) {
    // "%" is not in the kept set: "%20" would become "%2520". So tryParseLaunchUri has to try the
    // text unencoded first.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral(";,/?:@&=+$-_.!~*'()#")));
}

std::optional<QUrl> parseStrict(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

}  // namespace

CoinTransactionStatus coinTransactionStatusFromString(const QString& text) {
    if (text == u"1" || text == u"approved") return CoinTransactionStatus::approved;
    if (text == u"2" || text == u"redeemed") return CoinTransactionStatus::redeemed;
    return CoinTransactionStatus::pending;
}

std::optional<QUrl> CoinTransactionEntity::launchableUri() const {
    if (!storeLink) return std::nullopt;
    return tryParseLaunchUri(storeLink);
}

std::optional<QUrl> tryParseLaunchUri(const std::optional<QString>& input) {
    if (!input) return std::nullopt;
    QString t = text::trim(*input);
    if (t.isEmpty()) return std::nullopt;
    const QString lower = t.toLower();
    if (lower == u"#" || lower == u"-" || lower == u"null" || lower == u"undefined" ||
        lower.startsWith(u"javascript:") || lower.startsWith(u"about:"))
        return std::nullopt;
    // Removing the placeholder can leave outer spaces or nothing at all, hence the second trim and
    // empty test.
    t = text::trim(QString(t).remove(QString::fromUtf16(kShopperPlaceholder)));
    if (t.isEmpty()) return std::nullopt;

    if (t.startsWith(u"//")) {
        t.prepend(QStringLiteral("https:"));
    } else if (t.startsWith(u"http://", Qt::CaseInsensitive) || t.startsWith(u"https://", Qt::CaseInsensitive)) {
        const qsizetype start = t.indexOf(u"//") + 2;
        qsizetype end = t.size();
        for (const QChar stop : {u'/', u'?', u'#'}) {
            const qsizetype at = t.indexOf(stop, start);
            if (at >= 0 && at < end) end = at;
        }
        const QStringView host = QStringView(t).mid(start, end - start);
        if (host.isEmpty() || hasWhitespace(host)) return std::nullopt;
    } else {
        // Without a scheme the whole text must be free of whitespace; with one, only the host
        // must.
        if (hasWhitespace(t)) return std::nullopt;
        t.prepend(QStringLiteral("https://"));
    }

    // A host outside ASCII would come back from the parser as its punycode form and slip past the
    // label rule; the rule is about the text a person sees.
    {
        const qsizetype start = t.indexOf(u"//") + 2;
        for (qsizetype i = start; i < t.size() && t[i] != u'/' && t[i] != u'?' && t[i] != u'#'; ++i)
            if (t[i].unicode() > 0x7f) return std::nullopt;
    }
    std::optional<QUrl> url = parseStrict(t);
    if (!url) url = parseStrict(encodeFullUri(t));
    if (!url) return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    if (!url->userInfo().isEmpty()) return std::nullopt;
    if (!isPlausibleHost(text::trim(url->host()))) return std::nullopt;
    return url;
}

}  // namespace tovik::coins
