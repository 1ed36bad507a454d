// The lenient readers: the edge lists of the entities, hostile values, and whole records compared.
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tovik;
using namespace tovik::gpt_stock;

namespace {

// The text must be valid JSON: the parse result is dereferenced without a check, so this is for
// literals written in the tests, not for input that may fail to parse.
Json j(const char* text) {
    return *json::parse(text);
}

}  // namespace

// A text counts as a number only when the whole of it reads as a finite one. Outer spaces and
// grouping commas are dropped, so " 1,234.5 " gives 1234.5, while a currency or percent sign makes
// the value absent. Booleans, lists and objects are absent too, not zero.
TEST(StockNumTest, ReadsNumbersAndTextsLeniently) {
    const struct {
        const char* json;
        StockNum expected;
    } cases[] = {
        {"2345678", 2345678.0},      {"\"2,345,678\"", 2345678.0}, {"\" 1,234.5 \"", 1234.5},
        {"\"N/A\"", std::nullopt},   {"\"\"", std::nullopt},       {"true", std::nullopt},
        {"null", std::nullopt},      {"[1]", std::nullopt},        {"{}", std::nullopt},
        {"\"$5\"", std::nullopt},    {"\"5%\"", std::nullopt},     {"\"NaN\"", std::nullopt},
        {"\"nan\"", std::nullopt},   {"\"inf\"", std::nullopt},    {"\"-Infinity\"", std::nullopt},
        {"\"1e400\"", std::nullopt}, {"\"-2.5e3\"", -2500.0},
    };
    for (const auto& c : cases) {
        const std::optional<Json> value = json::parse(c.json);
        // Each row must be valid JSON by itself, so an absent result below comes from the reader
        // and not from a failed parse.
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(stockNum(*value), c.expected) << c.json;
    }
    // An overflowing number: either the decoder refuses it or it reads as absent, never as infinity.
    if (const std::optional<Json> huge = json::parse("1e400")) {
        EXPECT_EQ(stockNum(*huge), std::nullopt);
    }
    // JSON text has no literal for NaN, so the value is built directly. NaN is unequal even to
    // itself, and letting it through would break comparisons between entities.
    EXPECT_EQ(stockNum(Json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
}

TEST(StockParsersTest, QuoteKeysAndFallbacks) {
    // The null changePercentage counts as missing here, so 1.5 is taken from changesPercentage.
    // Symbol and name lose their outer spaces, and the price is read from text.
    const StockQuote q = stockQuoteFromJson(j(
        R"({"symbol":"  AAPL ","name":" Apple ","changePercentage":null,"changesPercentage":1.5,"price":"1,234.5"})"));
    // Fields not named in the initialiser keep their defaults, so this comparison also fails if
    // the reader fills one that the answer didn't have.
    EXPECT_EQ(q, (StockQuote{.symbol = "AAPL", .name = "Apple", .price = 1234.5, .changePercentage = 1.5}));
    // A first key that is present but unreadable is not replaced by the second.
    EXPECT_EQ(stockQuoteFromJson(j(R"({"changePercentage":"x","changesPercentage":1.5})")).changePercentage,
              std::nullopt);
    // Letter case is left as sent; readers trim the symbol but don't raise it to capitals.
    EXPECT_EQ(stockQuoteFromJson(j(R"({"symbol":"aapl"})")).symbol, "aapl");
    // Quotes without a symbol are dropped; "data" of the wrong kind gives nothing.
    EXPECT_EQ(stockQuotesFromData(j(R"({"data":[{"symbol":""},{"symbol":"X"},5,"a"]})")).size(), 1);
    EXPECT_TRUE(stockQuotesFromData(j(R"({"data":{"symbol":"X"}})")).isEmpty());
    // The company name is not kept when it comes alone: the whole profile equals a default one.
    EXPECT_EQ(stockProfileFromJson(j(R"({"data":{"companyName":"X"}})")), StockProfile{});
}

TEST(StockParsersTest, FinancialsKeepEightPeriodsAndThePresentRatios) {
    // The statement gets eleven rows: one with neither date nor period, nine dated ones with eps 0
    // to 8, and one that has just a period. Ten of them can become periods, two more than the
    // limit.
    Json income = Json::array();
    income.push_back({{"revenue", 1}});  // neither date nor period: dropped before the cut
    for (int i = 0; i < 9; ++i)
        income.push_back({{"date", "2024-0" + std::to_string(i + 1) + "-01"}, {"eps", i}});
    income.push_back({{"period", "Q9"}});
    const Json quarterly = {
        {"data", {{"financials", {{"income_statement", income}, {"cash_flow", {{"x", 1}}}}}}}};
    const Json ratios =
        j(R"({"data":[{"priceToEarningsRatio":"30.5","currentRatio":1.1,"debtToEquityRatio":2}]})");
    const StockFinancials f = stockFinancialsFromJson(ratios, quarterly);
    ASSERT_EQ(f.periods.size(), 8);
    // The dateless first row takes up none of the eight places, so the list starts at i = 0. Its
    // eps of 0 must stay a real zero and not turn into an absent value.
    EXPECT_EQ(f.periods.first(), (FinancialPeriod{.period = "2024-01-01", .eps = 0.0}));
    // A ratio that the answer lacks gets no entry at all, and the labels and their order are part
    // of the result.
    EXPECT_EQ(f.ratios, (QList<LabeledValue>{{"P/E", 30.5}, {"Current ratio", 1.1}, {"Debt / equity", 2.0}}));
    // The limit of eight applies to the periods alone; the statement keeps all eleven rows, even
    // the one without date or period.
    EXPECT_EQ(f.incomeStatement.size(), 11);
    EXPECT_TRUE(f.cashFlow.isEmpty());  // an object, not a list
    EXPECT_EQ(stockFinancialsFromJson(j("{}"), j(R"({"data":[]})")), StockFinancials{});
}

TEST(StockParsersTest, HoldersAnalysisAndHistory) {
    // The senate and house lists are joined, senate first. A name is built from its trimmed parts,
    // so a missing first name leaves no leading space, and a record with both parts blank is
    // dropped: three records in, two out.
    const QList<HolderTrade> holders =
        holdersFromJson(j(R"({"senate":[{"firstName":" Ro ","lastName":" Khanna",
        "transactionDate":"2024-03-01"}],"house":[{"lastName":"Green"},{"firstName":"","lastName":" "}]})"));
    ASSERT_EQ(holders.size(), 2);
    EXPECT_EQ(holders[0].name, "Ro Khanna");
    // A date without a time becomes midnight in local time, which is what this QDateTime
    // constructor uses.
    EXPECT_EQ(holders[0].transactionDate, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(holders[1].name, "Green");
    EXPECT_EQ(stockDate(j(R"({"d":"not a date"})"), "d"), std::nullopt);

    // The reports and the price target come from two separate answers, reports first. A report
    // with a blank title is dropped, and the target's figures sit in a list, not in a bare object.
    const StockAnalysis a =
        stockAnalysisFromJson(j(R"({"data":{"morningstar":[{"title":" "},{"title":"Note"}]}})"),
                              j(R"({"data":[{"price":10,"targetHigh":"12"}]})"));
    EXPECT_EQ(a, (StockAnalysis{.reports = {{"Note", "", ""}}, .targetHigh = 12.0, .currentPrice = 10.0}));

    // A row needs a date to be kept: the empty one and the missing one both go, whatever their
    // close, so one row of three is left.
    const QList<HistoricalRow> rows = historicalFromJson(
        j(R"({"data":{"rows":[{"date":"2024-01-02"},{"date":"","close":1},{"close":2}]}})"));
    EXPECT_EQ(rows, QList<HistoricalRow>{HistoricalRow{.date = "2024-01-02"}});
    // Rows are looked for under data.rows; a list directly in data gives nothing.
    EXPECT_TRUE(historicalFromJson(j(R"({"data":[{"date":"x"}]})")).isEmpty());
}

TEST(StockParsersTest, ChartSkipsUnreadableValuesButKeepsEveryLabel) {
    // Values shrink from five to three because "x" and null are skipped, but labels stay at five,
    // with null as an empty text and 4 as "4". The two lists therefore can't be paired by index:
    // the value 3 is at index 2, while its label "e" is at index 4.
    const StockChart c =
        stockChartFromJson(j(R"({"data":{"values":[1,"2,000.5","x",null,3],"labels":["a",null,"c",4,"e"],
              "priceInfo":{"price":"3","exchange":" NASDAQ "}}})"),
                           "5D", "AAPL");
    EXPECT_EQ(c.values, (QList<double>{1, 2000.5, 3}));
    EXPECT_EQ(c.labels, (QStringList{"a", "", "c", "4", "e"}));
    EXPECT_EQ(c.price, 3.0);
    EXPECT_EQ(c.exchange, "NASDAQ");
    // Range and symbol come from the arguments, in that order, so even an empty answer gives a
    // chart that knows what it was asked for.
    EXPECT_EQ(stockChartFromJson(j("{}"), "1D", "X"), (StockChart{.symbol = "X", .range = "1D"}));
}

TEST(StockParsersTest, MarketLists) {
    // The percentage is worked out against the price before the change: 110 - 10 = 100, and 10 /
    // 100 is 10 %. For ETH that base is 10 - 10 = 0, so the result is 0 and not a division by
    // zero. Sol has no price, and its change of 5 is passed on as it is.
    const QList<CryptoQuote> crypto = cryptoFromJson(
        j(R"({"data":[{"symbol":"BTC","price":110,"change":10},{"symbol":"ETH","price":10,"change":10,"imageUrl":""},
                     {"symbol":" Sol","change":5},{"name":"no symbol"}]})"),
        "http://logos");
    ASSERT_EQ(crypto.size(), 3);
    EXPECT_DOUBLE_EQ(*crypto[0].changePercentage, 10.0);
    // A missing imageUrl is built from the logo address and the symbol in small letters.
    EXPECT_EQ(crypto[0].imageUrl, "http://logos/crypto/btc?format=png&fallback=404&size=50");
    EXPECT_EQ(crypto[1].changePercentage, 0.0);
    // An imageUrl that is present but empty is kept, so no address is built for it.
    EXPECT_EQ(crypto[1].imageUrl, "");
    EXPECT_EQ(crypto[2].changePercentage, 5.0);
    // The symbol goes into the address untrimmed, with its leading space escaped as %20.
    EXPECT_EQ(crypto[2].imageUrl, "http://logos/crypto/%20sol?format=png&fallback=404&size=50");

    // Probability and change are cut towards zero, not rounded: 62.7 gives 62 and -3.9 gives -3.
    // Missing ones read as 0. A question of spaces alone is dropped, but the volume keeps its
    // leading space.
    const QList<PredictionQuestion> q = predictionsFromJson(j(R"({"data":[{"question":" "},
        {"question":"Up?","volume":" 5K","options":[{"label":"Yes","probability":"62.7","change":-3.9},{"label":"No"}]}]})"));
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q[0].volume, " 5K");
    EXPECT_EQ(q[0].options, (QList<PredictionOption>{{"Yes", 62, -3}, {"No", 0, 0}}));
    // Answers for one symbol hold their questions under data.scenarios; the plain list that
    // predictionsFromJson takes is not accepted here.
    EXPECT_EQ(symbolPredictionsFromJson(j(R"({"data":{"scenarios":[{"question":"A"}]}})")).size(), 1);
    EXPECT_TRUE(symbolPredictionsFromJson(j(R"({"data":[{"question":"A"}]})")).isEmpty());

    // One key can fill two fields: type gives both the transaction type and the type, and
    // sourceType both the office and the chamber. The empty record is dropped.
    const QList<PoliticianTrade> trades = politiciansFromJson(
        j(R"({"data":[{"name":"A","type":"Sale","sourceType":"House","member_type":"Spouse"},{}]})"));
    ASSERT_EQ(trades.size(), 1);
    EXPECT_EQ(trades[0].transactionType, "Sale");
    EXPECT_EQ(trades[0].type, "Sale");
    EXPECT_EQ(trades[0].office, "House");
    EXPECT_EQ(trades[0].chamber, "House");
    EXPECT_EQ(trades[0].owner, "Spouse");

    // A plain day and its ISO-8601 forms read alike, with the day's local midnight made once per
    // answer; an impossible day, or a mistyped one, is absent.
    const QList<PoliticianTrade> dated = politiciansFromJson(j(R"({"data":[
        {"name":"a","transactionDate":"2025-03-09","disclosureDate":"2025-03-09T00:00:00"},
        {"name":"b","transactionDate":" 2025-03-09 ","disclosureDate":"2025-03-09"},
        {"name":"c","transactionDate":"2025-02-30","disclosureDate":20250309},
        {"name":"d","transactionDate":"2025-3-09","disclosureDate":"20250309"}]})"));
    ASSERT_EQ(dated.size(), 4);
    const QDateTime midnight(QDate(2025, 3, 9), QTime(0, 0));
    EXPECT_EQ(dated[0].transactionDate, midnight);
    EXPECT_EQ(dated[0].disclosureDate, midnight);
    EXPECT_EQ(dated[1].transactionDate, midnight);
    EXPECT_EQ(dated[1].disclosureDate, midnight);
    EXPECT_EQ(dated[2].transactionDate, std::nullopt);
    EXPECT_EQ(dated[3].transactionDate, std::nullopt);
    EXPECT_EQ(dated[3].disclosureDate, midnight);  // the basic ISO form

    // A blank sentiment makes the whole answer absent, whereas a missing detail beside a real one
    // is just an empty text.
    EXPECT_EQ(sentimentFromJson(j(R"({"data":{"sentiment":"  "}})")), std::nullopt);
    EXPECT_EQ(sentimentFromJson(j(R"({"data":{"sentiment":"Greed","market":"US"}})")),
              (MarketSentiment{"Greed", "US", ""}));
    const MarketMovers m =
        moversFromJson(j(R"({"gainers":[{"symbol":"A"}],"trendingNews":[{"title":" "},{"title":"T"}]})"));
    EXPECT_EQ(m.gainers.size(), 1);
    EXPECT_EQ(m.trendingNews.size(), 1);
    EXPECT_EQ(
        heatmapFromJson(
            j(R"({"data":[{"sector":"Tech","sectorChange":1,"stocks":[{"symbol":""},{"symbol":"A"}]}]})")),
        (QList<HeatmapSector>{{"Tech", 1.0, {StockQuote{.symbol = "A"}}}}));
}

TEST(StockParsersTest, SearchResponse) {
    // The reader passes the status on without judging it and still reads the rows beside an error;
    // turning a bad status into a failure happens further up, in the repository's search. The
    // blank symbol and the bare number are dropped.
    const StockSearchResponse r = stockSearchResponseFromJson(
        j(R"({"status":"error","results":[{"symbol":" AAPL "},{"symbol":" "},3]})"));
    EXPECT_EQ(r.status, "error");
    EXPECT_EQ(r.results, QList<StockSearchResult>{StockSearchResult{.symbol = "AAPL"}});
    EXPECT_TRUE(
        stockSearchResponseFromJson(j(R"({"status":"success","results":{"symbol":"A"}})")).results.isEmpty());
}
