/*
 * Adds up product prices in whole cents, which keeps floating-point error out of the sum, and
 * turns cents back into dollar text.
 */
#include "features/gpt_style/domain/style_prices.h"

namespace tovik::gpt_style {

qint64 totalCents(const QList<StyleProductEntity>& products) {
    qint64 total = 0;
    // The parsing state starts anew for each price, so one odd text cannot affect the next.
    for (const StyleProductEntity& p : products) {
        // Digits and the first point only: "$1,020.50" reads 102050 cents; a third decimal rounds.
        qint64 whole = 0;
        int fraction = 0, fractionDigits = 0, third = -1;
        bool point = false, any = false;
        for (const QChar c : p.priceText) {
            if (c == u'.' && !point) {
                point = true;
                continue;
            }
            if (!c.isDigit()) continue;
            any = true;
            const int d = c.digitValue();
            if (!point) {
                if (whole > 1'000'000'000'000LL) break;  // no price is this large; stop before overflow
                whole = whole * 10 + d;
            } else if (fractionDigits < 2) {
                fraction = fraction * 10 + d;
                ++fractionDigits;
            } else if (third < 0) {
                third = d;
            }
        }
        // A text without a digit adds nothing.
        if (!any) continue;
        // A single decimal means tenths: "12.5" leaves 5, which becomes 50 and gives 1250 cents.
        if (fractionDigits == 1) fraction *= 10;
        qint64 cents = whole * 100 + fraction + (third >= 5 ? 1 : 0);
        total += cents;
    }
    return total;
}

QString formatCents(qint64 cents) {
    // The remainder is padded to two digits: 1205 gives "$12.05", not "$12.5".
    return QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace tovik::gpt_style
