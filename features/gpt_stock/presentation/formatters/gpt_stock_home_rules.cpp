/*
 * Stateless rules that turn quotes, trades and labels into the colours, numbers and texts of the
 * home views. Missing numbers are read as 0 through orZero(), so the functions test for 0 where a
 * real value is needed. Several rules are ordered chains of tests in which the first match
 * decides, and reordering them changes the result.
 */
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"

#include "features/gpt_stock/presentation/formatters/gpt_stock_date_format.h"
#include "features/gpt_stock/presentation/blocs/gpt_stock_home_state.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tovik::gpt_stock::home_rules {
namespace {

// Replaces the alpha byte and keeps the colour: 0.55 gives 140.25, rounded to 140 (0x8C), so kRed
// becomes 0x8CFB2C36.
Argb withAlpha(Argb c, double opacity) { return (c & 0x00FFFFFFu) | Argb(std::lround(opacity * 255)) << 24; }

constexpr Argb kRed = 0xFFFB2C36, kGreen = 0xFF00C951, kGrey = 0xFFE5E7EB, kPaleGreen = 0xFF7BF1A8;
constexpr Argb kUp = 0xFF00A63E, kDown = 0xFFE7000B, kAmber = 0xFFFFB86A;

double orZero(StockNum n) { return n.value_or(0); }

}  // namespace

Argb heatmapTileColor(double p) {
    // The bounds rise from test to test: -0.5 is grey like 0, 0.5 is pale green, 3 is still
    // translucent and 3.5 is full green.
    if (p <= -3) return kRed;
    if (p <= -1) return withAlpha(kRed, 0.55);
    if (p <= 0) return kGrey;
    if (p <= 1) return kPaleGreen;
    if (p <= 3) return withAlpha(kGreen, 0.70);
    return kGreen;
}

int rangePosition(const StockQuote& q) {
    const double high = orZero(q.yearHigh), low = orZero(q.yearLow), price = orZero(q.price);
    // Also keeps the division below from dividing by zero.
    if (high <= low) return 50;
    // With a range of 100 to 200, a price of 150 gives 50 and a price of 250 is held at 100.
    return int(std::lround(std::clamp((price - low) / (high - low) * 100.0, 0.0, 100.0)));
}

Signal signalOf(const StockQuote& q) {
    const double price = orZero(q.price), avg50 = orZero(q.priceAvg50), avg200 = orZero(q.priceAvg200);
    const bool above50 = avg50 > 0 && price > avg50;
    const bool rising = avg200 > 0 && avg50 > avg200;
    if (above50 && rising) return {QStringLiteral("Buy"), kUp};
    // Sell needs only the 50-day average, Buy needs both. With an average of 100 and no 200-day
    // value, a price of 90 gives Sell and 110 gives Hold.
    if (!above50 && !rising && avg50 > 0) return {QStringLiteral("Sell"), kDown};
    return {QStringLiteral("Hold"), kAmber};
}

SentimentGauge sentimentGauge(const QString& label) {
    const QString l = label.toLower();
    if (l.contains(u"bullish")) return {6, kGreen};
    if (l.contains(u"bearish")) return {8, kRed};
    return {4, kAmber};
}

QString sentimentLine(const MarketSentiment& s) {
    if (!s.market.isEmpty() && !s.datetime.isEmpty()) return s.market + QStringLiteral(" • ") + s.datetime;
    // At least one part is empty here, so joining them yields the other one alone.
    return s.market + s.datetime;
}

int amountTier(const QString& amount) {
    // The order matters: "250,000" also contains "50,00", and "1,000,000" also contains "1,000",
    // so the larger amounts come first. The pieces stop short of the last digit to match both
    // "250,000" and "250,001".
    static const std::pair<const char*, int> pieces[] = {
        {"250,00", 4}, {"500,00", 4}, {"1,000,00", 4}, {"50,00", 3}, {"100,00", 3},
        {"15,001", 3}, {"1,001", 2},  {"15,000", 2},   {"1,000", 1}};
    for (const auto& [piece, tier] : pieces)
        if (amount.contains(QLatin1String(piece))) return tier;
    return 2;
}

QString filedAfterLabel(const PoliticianTrade& t) {
    if (!t.transactionDate || !t.disclosureDate) return QStringLiteral("-");
    return QString::number(gptStockFiledAfterDays(t)) + QStringLiteral(" Days");
}

QString tradeTypeText(const PoliticianTrade& t) {
    if (!t.transactionType.isEmpty()) return t.transactionType;
    if (!t.type.isEmpty()) return t.type;
    return QStringLiteral("-");
}

bool tradeBuys(const QString& typeText) {
    const QString l = typeText.toLower();
    return l.contains(u"purchase") || l.contains(u"buy");
}

QString tradeSeat(const PoliticianTrade& t) {
    QStringList parts;
    const QString seat = t.chamber.isEmpty() ? t.office : t.chamber;
    if (!seat.isEmpty()) parts << seat;
    if (!t.district.isEmpty()) parts << t.district;
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(" · "));
}

QList<QDate> stripDays(const QDate& center) {
    QList<QDate> days;
    for (int i = -3; i <= 3; ++i) days << center.addDays(i);
    return days;
}

double stripTarget(int index, double screenWidth, double maxExtent) {
    // Puts the middle of a chip 100 wide at the middle of the screen: index 3 on a width of 400
    // gives 336 + 24 - 150 = 210. Index 0 gives -126, which is clamped to 0.
    const double target = index * 112.0 + 24.0 - (screenWidth - 100.0) / 2.0;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    return std::clamp(target, 0.0, std::max(0.0, maxExtent));
}

std::pair<QDate, QDate> pickerRange(const QDate& today) {
    return {QDate(today.year() - 5, 1, 1), QDate(today.year() + 5, 1, 1)};
}

QDate pickerInitialDate(const QDate& wanted, const QDate& today) {
    const auto [first, last] = pickerRange(today);
    // Tested before the clamp, since an invalid date has no place in the range.
    if (!wanted.isValid()) return today;
    return std::clamp(wanted, first, last);
}

double overviewCardWidth(double available) {
    const int columns = available >= 1200 ? 4 : 2;
    // The gaps of 12 are taken off before dividing: 1200 gives (1200 - 36) / 4 = 291, 800 gives
    // (800 - 12) / 2 = 394.
    return (available - (columns - 1) * 12.0) / columns;
}

QString heatmapChangeText(StockNum change) {
    const double c = orZero(change);
    return (c > 0 ? QStringLiteral("+") : QString()) + QString::number(c, 'f', 2) + u'%';
}

QString pillChangeText(StockNum change) {
    const double c = orZero(change);
    // The sign is chosen here, so the digits come from the absolute value and a fall gets one
    // minus.
    return (c < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(c), 'f', 2) + u'%';
}

QString heatmapTimeLine(const QDateTime& instant) {
    static const QTimeZone newYork("America/New_York");
    // UTC stands in when the system's zone data has no New York.
    const QDateTime there = newYork.isValid() ? instant.toTimeZone(newYork) : instant.toUTC();
    // Asked for this instant, so the text follows daylight saving: EST in winter, EDT in summer.
    const QString zone = newYork.isValid() ? newYork.abbreviation(there) : QStringLiteral("UTC");
    return date_format::formatFullDateTime(there) + u' ' + zone;
}

QString tileLetters(const QString& symbol) { return symbol.size() < 3 ? symbol : symbol.left(2); }

QString volumeText(const QString& volume) {
    const QString l = volume.toLower();
    if (l.endsWith(u"vol.") || l.endsWith(u"volume")) return volume;
    return volume + QStringLiteral(" vol.");
}

}  // namespace tovik::gpt_stock::home_rules
