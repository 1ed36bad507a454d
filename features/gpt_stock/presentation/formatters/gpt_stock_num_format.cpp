/*
 * Formats numbers as amounts and percentages, with two decimals as the base. Grouped amounts go
 * through the fixed US locale; percentages and compact numbers need no grouping and use
 * QString::number.
 */
#include "features/gpt_stock/presentation/formatters/gpt_stock_num_format.h"

#include <QLocale>

#include <cmath>

namespace tovik::gpt_stock::num_format {
namespace {

const QLocale& us() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

QString grouped(double v) {
    return us().toString(v, 'f', 2);
}

}  // namespace

QString toCurrency(StockNum value) {
    if (!value) return QStringLiteral("-");
    // The minus is written by hand after the dollar sign, so the number is negated before
    // grouping.
    if (*value < 0) return QStringLiteral("$-") + grouped(-*value);
    return u'$' + grouped(*value);
}

QString toPercent(double fraction) {
    return QString::number(fraction * 100.0, 'f', 2) + u'%';
}

QString compact(StockNum value) {
    if (!value) return QStringLiteral("-");
    const double v = *value;
    const double magnitude = std::fabs(v);
    // Returns early because the trimming below would cut "0.00" down to "0".
    if (magnitude == 0 || magnitude < 0.01) return QStringLiteral("0.00");
    // The group by comparison with powers of 1000: the logarithm gives 2.9999999999999996 at 1000.
    int g = 0;
    double divisor = 1;
    // 1500 takes one step and becomes 1.5 with "K". The cap of 4 is the last suffix, so 10^15
    // shows as 1000T.
    while (g < 4 && magnitude >= divisor * 1000.0) {
        divisor *= 1000.0;
        ++g;
    }
    QString text = QString::number(v / divisor, 'f', 2);
    while (text.endsWith(u'0')) text.chop(1);
    // The two decimals guarantee a point, where the cutting of zeros stops: 100.00 becomes 100.
    if (text.endsWith(u'.')) text.chop(1);
    static const char* suffixes[] = {"", "K", "M", "B", "T"};
    return text + QLatin1String(suffixes[g]);
}

QString toCompactCurrency(double value) {
    const QString text = compact(std::fabs(value));
    return value < 0 ? QStringLiteral("-$") + text : u'$' + text;
}

QString toCommaSeparated(StockNum value) {
    return value ? grouped(*value) : QStringLiteral("-");
}

QString signedPercent(StockNum percent) {
    // A missing change counts as 0 and shows "+0.00%".
    const double p = percent.value_or(0);
    return (p >= 0 ? QStringLiteral("+") : QString()) + QString::number(p, 'f', 2) + u'%';
}

}  // namespace tovik::gpt_stock::num_format
