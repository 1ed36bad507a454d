#pragma once
// The rules of the market home's views, kept apart from the widgets: tile colour bands, where a
// price lies in its year's range, the Buy/Hold/Sell signal, the sentiment gauge, the amount tiers,
// the date strip's days and centring, the overview cards' widths and the heatmap's time line.
#include "features/gpt_stock/domain/market_entities.h"

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

namespace tovik::gpt_stock::home_rules {

// 0xAARRGGBB (QtCore has no colour type; the views turn it into one).
using Argb = quint32;
constexpr Argb argb(int r, int g, int b, int a) { return Argb(a) << 24 | Argb(r) << 16 | Argb(g) << 8 | Argb(b); }

// The heatmap's six colour bands of a change in percent (each bound belongs to the band below).
Argb heatmapTileColor(double changePercent);
// The changes the legend's six swatches stand for, strongest fall first.
inline constexpr double kLegendChanges[] = {-3, -1, 0, 1, 3, 3.5};

// 0..100, rounded; 50 when the year's high is not above its low (absent values read as 0).
int rangePosition(const StockQuote& quote);

struct Signal {
    QString word;  // "Buy", "Hold", "Sell"
    Argb color;
    bool operator==(const Signal&) const = default;
};
Signal signalOf(const StockQuote& quote);

struct SentimentGauge {
    int level;   // bars 0..level of 10 are coloured
    Argb color;
    bool operator==(const SentimentGauge&) const = default;
};
SentimentGauge sentimentGauge(const QString& label);
// "market • datetime", either part alone without the dot.
QString sentimentLine(const MarketSentiment& sentiment);

// 1..4 filled "$" circles of an amount text, by the first piece it contains.
int amountTier(const QString& amount);
// "45 Days", or "-" without both dates.
QString filedAfterLabel(const PoliticianTrade& trade);
// The type shown in the trades table: transactionType, else type, else "-"; and whether it buys.
QString tradeTypeText(const PoliticianTrade& trade);
bool tradeBuys(const QString& typeText);
// "office · district" from chamber (or office) and district, "-" when both are empty.
QString tradeSeat(const PoliticianTrade& trade);

// The seven days of the strip around its centre, by calendar days.
QList<QDate> stripDays(const QDate& center);
// The scroll offset that brings chip `index` to the middle of a screen `screenWidth` wide,
// clamped to 0..maxExtent.
double stripTarget(int index, double screenWidth, double maxExtent);
// The picker's range: 1 January five years before and after `today`'s year; the initial date is
// clamped into it.
std::pair<QDate, QDate> pickerRange(const QDate& today);
QDate pickerInitialDate(const QDate& wanted, const QDate& today);

// The width of an overview card in the wrap, for the width available to the cards.
double overviewCardWidth(double availableWidth);
// Whether the cards share one row (4 or fewer quotes and at least 1200 wide).
inline bool overviewCardsInOneRow(qsizetype quotes, double tabWidth) {
    return tabWidth >= 1200 && quotes <= 4;
}

// "+1.25%", "0.00%", "-0.40%": "+" only above 0 (the heatmap's sectors and tiles).
QString heatmapChangeText(StockNum change);
// "+0.00%" from 0 upward (pills, coins): "+" when not negative.
QString pillChangeText(StockNum change);
// The heatmap's time line: the instant in New York with that zone's abbreviation,
// "15 Jan, 2025, 07:00 AM EST".
QString heatmapTimeLine(const QDateTime& instant);
// The tile's two letters: the first two characters, the whole symbol below three.
QString tileLetters(const QString& symbol);
// "$2.1M vol." unless the text already ends with "vol." or "volume".
QString volumeText(const QString& volume);

}  // namespace tovik::gpt_stock::home_rules
