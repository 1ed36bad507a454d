#pragma once
// The records of one traded symbol: quote, company profile, peers, statements and ratios,
// historical prices, politicians' trades in it, analysts' targets and the details timeline.
// Every text is present (empty when the API gave none); numbers and dates are optional.
#include "features/gpt_stock/domain/stock_number.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tovik::gpt_stock {

using StockDate = std::optional<QDateTime>;

struct StockQuote {
    QString symbol, name;
    StockNum price, changePercentage, change;
    QString exchange;
    StockNum priceAvg50, priceAvg200, yearHigh, yearLow, dayLow, dayHigh, open, previousClose, volume,
        marketCap, pe, eps;
    bool operator==(const StockQuote&) const = default;
};

struct StockProfile {
    QString companyName, description, sector, industry, ceo, website, exchange;
    StockNum price, changePercentage, marketCap;
    QString symbol, image, ipoDate, fullTimeEmployees, country;
    bool operator==(const StockProfile&) const = default;
};

struct StockPeer {
    QString symbol, companyName;
    StockNum price, changesPercentage, change, pe, marketCap, roe;
    bool operator==(const StockPeer&) const = default;
};

struct FinancialPeriod {
    QString period;
    StockNum revenue, netIncome, eps;
    bool operator==(const FinancialPeriod&) const = default;
};

struct LabeledValue {
    QString label;
    StockNum value;
    bool operator==(const LabeledValue&) const = default;
};

// The statement lists keep the API's period maps as they came; the Financial tab reads their keys.
struct StockFinancials {
    QList<FinancialPeriod> periods;  // at most 8
    QList<LabeledValue> ratios;      // at most 4
    QList<Json> incomeStatement, balanceSheet, cashFlow, keyRatios;
    Json ratioValues = Json::object();
    bool operator==(const StockFinancials&) const = default;
};

struct HistoricalRow {
    QString date;  // as received, never empty
    StockNum close, volume, changePercent, open, high, low;
    bool operator==(const HistoricalRow&) const = default;
};

struct HolderTrade {
    QString name;  // first and last name, never empty
    QString office, type, amount, district, symbol, assetDescription, assetType;
    StockDate disclosureDate, transactionDate;
    bool operator==(const HolderTrade&) const = default;
};

struct AnalysisReport {
    QString title, publisher, url;
    bool operator==(const AnalysisReport&) const = default;
};

struct StockAnalysis {
    QList<AnalysisReport> reports;
    StockNum targetHigh, targetLow, targetConsensus, targetMedian, currentPrice;
    bool operator==(const StockAnalysis&) const = default;
};

// One line of the details page's short timeline, built from a chart, never read from JSON.
struct StockTimelineEntry {
    QString date, value;
    bool operator==(const StockTimelineEntry&) const = default;
};

}  // namespace tovik::gpt_stock
