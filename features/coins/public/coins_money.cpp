/*
 * Converts between coins, integer cents and text, using integer arithmetic throughout. Coin counts
 * pass through centsFromCoins and then formatCents to become a dollar text; parseAmountCents goes
 * the other way, from typed text to cents.
 */
#include "features/coins/public/coins_money.h"

#include "platform/text/trim.h"

namespace tovik::coins {

qint64 centsFromCoins(qint64 coins) {
    // Rounding works on the magnitude, because integer division cuts towards zero and would treat
    // the two signs differently. 994 gives 999 / 10 = 99 and 995 gives 1000 / 10 = 100.
    const qint64 magnitude = coins < 0 ? -coins : coins;
    const qint64 cents = (magnitude + 5) / 10;
    return coins < 0 ? -cents : cents;
}

QString formatCents(qint64 cents) {
    const bool negative = cents < 0;
    // The sign is taken off first: -5 / 100 is 0 and would lose the minus of "-0.05".
    const qint64 m = negative ? -cents : cents;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(m / 100) + u'.' +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

QString dollarsFromCoins(qint64 coins) {
    return QStringLiteral("$") + formatCents(centsFromCoins(coins));
}

std::optional<qint64> parseAmountCents(const QString& text) {
    QString t = text::trim(text);
    // Trimming again allows blanks after the sign, as in "$ 12".
    if (t.startsWith(u'$')) t = text::trim(QStringView(t).mid(1));
    if (t.isEmpty()) return std::nullopt;
    qint64 whole = 0;
    qint64 fraction = 0;
    int wholeDigits = 0;
    int fractionDigits = 0;
    bool dot = false;
    for (const QChar c : t) {
        if (c == u'.') {
            if (dot) return std::nullopt;
            dot = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        const int d = c.unicode() - u'0';
        if (dot) {
            if (++fractionDigits > 2) return std::nullopt;
            fraction = fraction * 10 + d;
        } else {
            // Fifteen digits, leading zeros included, keep whole * 100 below 10^17, well within
            // qint64.
            if (++wholeDigits > 15) return std::nullopt;
            whole = whole * 10 + d;
        }
    }
    // Refuses a lone "."; ".5" (50) and "5." (500) pass.
    if (wholeDigits == 0 && fractionDigits == 0) return std::nullopt;
    // A single decimal counts tenths: the 5 of "12.5" becomes 50 cents.
    if (fractionDigits == 1) fraction *= 10;
    return whole * 100 + fraction;
}

}  // namespace tovik::coins
