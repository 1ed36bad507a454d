#pragma once
// Lenient readers of the market-data API's answers: a missing, null or mistyped field gives an
// empty text, an absent number or an empty list; entries without their key field are dropped.
// `answer` is always the whole JSON object the API sent; the payload sits under "data" (the
// ticker search: "results").
#include "features/gpt_stock/domain/market_entities.h"

#include <QHash>

namespace tovik::gpt_stock {

// The shared rules.
QList<Json> stockMapList(const Json& value);
QString stockTrimmedText(const Json& object, std::string_view key);
QString stockPlainText(const Json& object, std::string_view key);
StockDate stockDate(const Json& object, std::string_view key);

// Dates of one answer as stockDate reads them: a plain "yyyy-MM-dd" is read without the general
// ISO-8601 reader, and each day's local midnight is made once per answer (trades and calendars
// repeat their days).
class StockDateReader {
  public:
    StockDate operator()(const Json& object, std::string_view key);
    // A date sent as a JSON string, by its UTF-8 bytes.
    StockDate fromString(std::string_view utf8);

  private:
    // The Julian day of exactly "dddd-dd-dd" when it is a real date, else 0.
    static int plainDay(std::string_view text);
    QHash<int, StockDate> _days;
};

StockQuote stockQuoteFromJson(const Json& map);
QList<StockQuote> stockQuotesFromData(const Json& answer);
StockProfile stockProfileFromJson(const Json& answer);
QList<StockPeer> stockPeersFromJson(const Json& answer);
StockFinancials stockFinancialsFromJson(const Json& ratiosAnswer, const Json& quarterlyAnswer);
QList<HistoricalRow> historicalFromJson(const Json& answer);
QList<HolderTrade> holdersFromJson(const Json& answer);
StockAnalysis stockAnalysisFromJson(const Json& reportsAnswer, const Json& consensusAnswer);

StockChart stockChartFromJson(const Json& answer, const QString& range, const QString& symbol);
std::optional<MarketSentiment> sentimentFromJson(const Json& answer);
QList<HeatmapSector> heatmapFromJson(const Json& answer);
MarketMovers moversFromJson(const Json& answer);
QList<MarketSector> sectorsFromJson(const Json& answer);
// `logoBase` is the crypto-logo service's URL; an asset without "imageUrl" gets its logo there.
QList<CryptoQuote> cryptoFromJson(const Json& answer, const QString& logoBase);
QList<EarningsItem> earningsFromJson(const Json& answer);
QList<PredictionQuestion> predictionsFromJson(const Json& answer);
QList<PredictionQuestion> symbolPredictionsFromJson(const Json& answer);
QList<PoliticianTrade> politiciansFromJson(const Json& answer);
StockSearchResponse stockSearchResponseFromJson(const Json& answer);

}  // namespace tovik::gpt_stock
