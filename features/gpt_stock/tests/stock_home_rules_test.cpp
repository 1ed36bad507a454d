// The market home's rules as tables: tile colours at and around each band's bound, the range
// position, the signal, the sentiment gauge, the amount tiers, the strip's days and centring, the
// cards' widths and the heatmap's time line in both halves of the year.
#include "features/gpt_stock/presentation/formatters/gpt_stock_home_rules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tovik::gpt_stock;
using namespace tovik::gpt_stock::home_rules;

// Each bound is tested on both sides because the bands don't mirror each other: -3 itself is
// already full red, while 3 still has the translucent green and the full one starts above it. Zero
// is grey, yet 0.01 is light green, so a rise has no neutral margin as a fall of 0.5 has.
TEST(StockHomeRules, TileColourBands) {
    const Argb red = 0xFFFB2C36, paleRed = argb(0xFB, 0x2C, 0x36, 140), grey = 0xFFE5E7EB;
    const Argb lightGreen = 0xFF7BF1A8, green70 = argb(0x00, 0xC9, 0x51, 179), green = 0xFF00C951;
    const std::pair<double, Argb> cases[] = {{-3, red},    {-2.99, paleRed},   {-1, paleRed},   {-0.5, grey},
                                             {0, grey},    {0.01, lightGreen}, {1, lightGreen}, {2, green70},
                                             {3, green70}, {3.01, green},      {-100, red},     {3.5, green}};
    for (const auto& [p, c] : cases) EXPECT_EQ(heatmapTileColor(p), c) << p;
}

TEST(StockHomeRules, RangePositionAndSignal) {
    // Callers pass low before high, but the initialiser names yearHigh first, since designated
    // initialisers must follow the order in which the fields are declared.
    const auto quote = [](StockNum price, StockNum low, StockNum high) {
        return StockQuote{.price = price, .yearHigh = high, .yearLow = low};
    };
    // The position is the share of the year's range in percent, held within 0 to 100: (150 - 100)
    // / (200 - 100) gives 50, while 250 would give 150 and 50 would give -50, so they end at the
    // limits.
    EXPECT_EQ(rangePosition(quote(150, 100, 200)), 50);
    EXPECT_EQ(rangePosition(quote(250, 100, 200)), 100);
    EXPECT_EQ(rangePosition(quote(50, 100, 200)), 0);
    // With no range to measure against, the marker goes to the middle.
    EXPECT_EQ(rangePosition(quote(150, {}, {})), 50);
    EXPECT_EQ(rangePosition(quote(173, 100, 200)), 73);
    EXPECT_EQ(rangePosition(quote(100.5, 100, 101)), 50);  // a half rounds away from zero

    const auto averages = [](double price, StockNum avg50, StockNum avg200) {
        return StockQuote{.price = price, .priceAvg50 = avg50, .priceAvg200 = avg200};
    };
    // Buy needs a price above both averages and Sell one below both. 95 lies between 90 and 100,
    // so it holds, and missing averages hold too.
    EXPECT_EQ(signalOf(averages(110, 100, 90)).word, "Buy");
    EXPECT_EQ(signalOf(averages(110, 100, 90)).color, 0xFF00A63Eu);
    EXPECT_EQ(signalOf(averages(95, 100, 90)).word, "Hold");
    EXPECT_EQ(signalOf(averages(95, 100, 105)).word, "Sell");
    EXPECT_EQ(signalOf(averages(95, 100, 105)).color, 0xFFE7000Bu);
    EXPECT_EQ(signalOf(averages(95, {}, {})).word, "Hold");
}

TEST(StockHomeRules, SentimentGaugeAndLine) {
    // Matching ignores case, and bullish wins when both words occur. The extra parentheses keep
    // the macro from splitting the braces at their comma.
    EXPECT_EQ(sentimentGauge("Mildly BULLISH, not bearish"), (SentimentGauge{6, 0xFF00C951}));
    EXPECT_EQ(sentimentGauge("Bearish"), (SentimentGauge{8, 0xFFFB2C36}));
    EXPECT_EQ(sentimentGauge("Greed"), (SentimentGauge{4, 0xFFFFB86A}));
    // The separator appears just when both region and date are present, so neither side leaves a
    // dangling bullet.
    EXPECT_EQ(sentimentLine({"Greed", "US", ""}), "US");
    EXPECT_EQ(sentimentLine({"Greed", "US", "2025-03-05"}), "US • 2025-03-05");
    EXPECT_EQ(sentimentLine({"Greed", "", "2025-03-05"}), "2025-03-05");
}

TEST(StockHomeRules, AmountTiersAndTradeTexts) {
    const std::pair<const char*, int> tiers[] = {
        {"$1,001 - $15,000", 2},
        {"$15,001 - $50,000", 3},
        {"$50,001 - $100,000", 3},
        {"$100,001 - $250,000", 4},
        {"$250,001 - $500,000", 4},
        {"$500,001 - $1,000,000", 4},
        {"$1,000,001 - $5,000,000", 4},
        {"$1 - $1,000", 1},
        {"$5,000,001 - $25,000,000", 2},  // none of the pieces: the default, as the table has it
        {"", 2}};
    for (const auto& [amount, tier] : tiers) EXPECT_EQ(amountTier(amount), tier) << amount;

    PoliticianTrade t;
    // The 30 days left in January plus 15 in February make 45. The clock times add another 14
    // hours, which must not round the result up to 46.
    t.transactionDate = QDateTime(QDate(2025, 1, 1), QTime(9, 0));
    t.disclosureDate = QDateTime(QDate(2025, 2, 15), QTime(23, 0));
    EXPECT_EQ(filedAfterLabel(t), "45 Days");
    t.transactionDate.reset();
    EXPECT_EQ(filedAfterLabel(t), "-");
    t.type = "Sale (Partial)";
    EXPECT_EQ(tradeTypeText(t), "Sale (Partial)");
    EXPECT_FALSE(tradeBuys("Sale (Partial)"));
    for (const char* buy : {"Purchase", "Buy", "buy-to-cover"}) EXPECT_TRUE(tradeBuys(buy)) << buy;
    EXPECT_EQ(tradeTypeText(PoliticianTrade{}), "-");
    t.office = "House";
    t.district = "CA17";
    EXPECT_EQ(tradeSeat(t), "House · CA17");
    EXPECT_EQ(tradeSeat(PoliticianTrade{}), "-");
}

TEST(StockHomeRules, StripDaysCentringAndPicker) {
    // Across the spring clock change the seven days stay seven different calendar days.
    const QByteArray oldTz = qgetenv("TZ");
    // On 9 March 2025 New York has a 23-hour day, so stepping by hours instead of dates could
    // repeat or skip a day.
    qputenv("TZ", "America/New_York");
    const QList<QDate> days = stripDays(QDate(2025, 3, 9));
    EXPECT_EQ(days.first(), QDate(2025, 3, 6));
    EXPECT_EQ(days.last(), QDate(2025, 3, 12));
    EXPECT_EQ(QSet<QDate>(days.begin(), days.end()).size(), 7);
    // TZ belongs to the whole process, so later tests would inherit it. A null value means it was
    // unset before, which differs from empty. An ASSERT above would return early and skip this.
    oldTz.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldTz);

    // Item 3 has its middle at 410. Centring in 400 gives 410 - 200 = 210, in 1000 it gives -90
    // and stops at 0, and a scroll maximum of 150 caps the 210.
    EXPECT_EQ(stripTarget(3, 1000, 500), 0);
    EXPECT_EQ(stripTarget(3, 400, 500), 210);
    EXPECT_EQ(stripTarget(3, 400, 150), 150);

    const QDate today(2025, 3, 5);
    EXPECT_EQ(pickerRange(today), std::make_pair(QDate(2020, 1, 1), QDate(2030, 1, 1)));
    EXPECT_EQ(pickerInitialDate(QDate(2030, 1, 3), today), QDate(2030, 1, 1));
    EXPECT_EQ(pickerInitialDate(QDate(2019, 6, 1), today), QDate(2020, 1, 1));
    EXPECT_EQ(pickerInitialDate(QDate(2025, 6, 1), today), QDate(2025, 6, 1));
}

TEST(StockHomeRules, CardWidthsAndTexts) {
    EXPECT_TRUE(overviewCardsInOneRow(4, 1200));
    EXPECT_FALSE(overviewCardsInOneRow(5, 1200));
    EXPECT_FALSE(overviewCardsInOneRow(4, 1199));
    // With 12 between cards, two columns give (1136 - 12) / 2 = 562, and four columns lose three
    // gaps, 36.
    EXPECT_EQ(overviewCardWidth(1200 - 64), 562);  // five quotes in a 1200 tab: two a line
    EXPECT_EQ(overviewCardWidth(1200), (1200 - 36) / 4.0);

    const std::pair<StockNum, const char*> heat[] = {
        {0.0, "0.00%"}, {std::nullopt, "0.00%"}, {1.234, "+1.23%"}, {-0.4, "-0.40%"}};
    for (const auto& [c, text] : heat) EXPECT_EQ(heatmapChangeText(c), text);
    // Unlike the heatmap, the pill signs zero. The sign comes from the value before rounding, so
    // -0.004 keeps its minus.
    const std::pair<StockNum, const char*> pill[] = {
        {0.0, "+0.00%"}, {std::nullopt, "+0.00%"}, {-0.01, "-0.01%"}, {-0.004, "-0.00%"}};
    for (const auto& [c, text] : pill) EXPECT_EQ(pillChangeText(c), text);
    EXPECT_EQ(tileLetters("AAPL"), "AA");
    EXPECT_EQ(tileLetters("GE"), "GE");
    EXPECT_EQ(volumeText("$2.1M"), "$2.1M vol.");
    EXPECT_EQ(volumeText("$2.1M Volume"), "$2.1M Volume");
}

TEST(StockHomeRules, HeatmapTimeLineInNewYorkTime) {
    // Whatever the machine's zone: the New York instant with its own abbreviation.
    const QByteArray oldTz = qgetenv("TZ");
    // Noon UTC is 21:00 in Tokyo, so a result in local time can't pass as New York's 07:00 or
    // 08:00.
    qputenv("TZ", "Asia/Tokyo");
    EXPECT_EQ(heatmapTimeLine(QDateTime(QDate(2025, 1, 15), QTime(12, 0), QTimeZone::utc())),
              "15 Jan, 2025, 07:00 AM EST");
    EXPECT_EQ(heatmapTimeLine(QDateTime(QDate(2025, 7, 15), QTime(12, 0), QTimeZone::utc())),
              "15 Jul, 2025, 08:00 AM EDT");
    oldTz.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldTz);
}
