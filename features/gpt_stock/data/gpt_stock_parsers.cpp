/*
 * Turns decoded JSON answers into the stock feature's own types, tolerating missing and misshapen
 * parts. Lookups give a shared null instead of failing, lists are walked through MapsOf, which
 * passes over entries that are not objects, and the text, number and date helpers fill the fields.
 * Most entries need an identifying text, such as a symbol, name or title, and are dropped without
 * it. The helpers hand out references into the answer, so the answer must outlive the parse, while
 * the results own their data. Politicians' trades, price rows and the heat map are also read by
 * the byte readers, which must keep giving the same values.
 */
#include "features/gpt_stock/data/gpt_stock_parsers.h"

#include "platform/json/json_getters.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

namespace tovik::gpt_stock {
namespace {

// Static because `at` returns it by reference: a local null would be gone before the caller looked
// at it.
const Json& nullJson() {
    static const Json n;
    return n;
}

// The result points into `object` or at the shared null, so it must not be kept longer than the
// document.
const Json& at(const Json& object, std::string_view key) {
    const Json* m = json::member(object, key);
    return m ? *m : nullJson();
}

// The first key, or the second when the first is missing or null.
const Json& either(const Json& object, std::string_view first, std::string_view second) {
    // Only null gives way: a 0 or an empty string under the first key is an answer and is kept.
    const Json& a = at(object, first);
    return a.is_null() ? at(object, second) : a;
}

QString trimmedOf(const Json& v) {
    return v.is_null() ? QString() : text::trim(json::asText(v));
}

StockNum num(const Json& object, std::string_view key) {
    return stockNum(at(object, key));
}

const Json& dataOf(const Json& answer) {
    return at(answer, "data");
}

// Lets nested lookups go on after a level of the wrong kind: they then find nothing in the empty
// object. It passes its argument through by reference, so do not hand it a temporary.
const Json& objectOr(const Json& v) {
    static const Json empty = Json::object();
    return v.is_object() ? v : empty;
}

// The objects of a JSON array, in place: walking an answer's lists copies no entry.
class MapsOf {
  public:
    // Only a pointer is kept, so the JSON must live as long as the walk. Anything but an array is
    // replaced by the empty one, which makes the loop run zero times.
    explicit MapsOf(const Json& value) : _value(value.is_array() ? &value : &empty()) {}
    class Iterator {
      public:
        // Skipping at once keeps the iterator's rule from the start: it stands on an object or at
        // the end. For [1, {a}, null, {b}] the walk gives {a} and {b}.
        Iterator(Json::const_iterator cur, Json::const_iterator end) : _cur(cur), _end(end) { skip(); }
        const Json& operator*() const { return *_cur; }
        Iterator& operator++() {
            ++_cur;
            skip();
            return *this;
        }
        // Compares the position alone, which is enough for a range-for, where both iterators come
        // from the same array.
        bool operator!=(const Iterator& o) const { return _cur != o._cur; }

      private:
        void skip() {
            while (_cur != _end && !_cur->is_object()) ++_cur;
        }
        // The end is carried along because skip() may run over trailing non-objects and has to
        // know where to stop.
        Json::const_iterator _cur, _end;
    };
    Iterator begin() const { return Iterator(_value->cbegin(), _value->cend()); }
    Iterator end() const { return Iterator(_value->cend(), _value->cend()); }

  private:
    static const Json& empty() {
        static const Json a = Json::array();
        return a;
    }
    const Json* _value;
};

MapsOf mapsOf(const Json& value) {
    return MapsOf(value);
}

QList<PredictionQuestion> questionsOf(const Json& list) {
    QList<PredictionQuestion> out;
    for (const Json& m : mapsOf(list)) {
        PredictionQuestion q;
        q.question = stockTrimmedText(m, "question");
        // A question without text is dropped with its options; an option, by contrast, is kept
        // even when its label is empty.
        if (q.question.isEmpty()) continue;
        q.volume = stockPlainText(m, "volume");
        q.insight = stockTrimmedText(m, "insight");
        for (const Json& o : mapsOf(at(m, "options"))) {
            // Cut toward zero; stockNum never gives NaN or infinity, and the clamp keeps the cast defined.
            const auto whole = [&](std::string_view key) -> qint64 {
                const StockNum n = num(o, key);
                // Both bounds lie below 2^53 and so are exact as doubles and well within qint64.
                // 62.9 gives 62, -3.7 gives -3, and a missing number gives 0.
                return n ? static_cast<qint64>(std::clamp(*n, -9.0e15, 9.0e15)) : 0;
            };
            q.options.append({stockPlainText(o, "label"), whole("probability"), whole("change")});
        }
        out.append(q);
    }
    return out;
}

}  // namespace

// Copies the objects, unlike MapsOf, for callers that keep them after the answer is gone or want
// the first one.
QList<Json> stockMapList(const Json& value) {
    QList<Json> out;
    if (!value.is_array()) return out;
    for (const Json& e : value)
        if (e.is_object()) out.append(e);
    return out;
}

QString stockTrimmedText(const Json& object, std::string_view key) {
    return trimmedOf(at(object, key));
}

// As sent, blanks included; only null or a missing key gives the empty text.
QString stockPlainText(const Json& object, std::string_view key) {
    const Json& v = at(object, key);
    return v.is_null() ? QString() : json::asText(v);
}

StockDate stockDate(const Json& object, std::string_view key) {
    const Json& v = at(object, key);
    if (v.is_null()) return std::nullopt;
    return text::parseIso8601(text::trim(json::asText(v)));
}

StockDate StockDateReader::operator()(const Json& object, std::string_view key) {
    const Json& v = at(object, key);
    // The kind is checked first because get_ref throws on a mismatch; the reference saves copying
    // the string. Other kinds take the uncached way through stockDate.
    if (v.is_string()) return fromString(v.get_ref<const std::string&>());
    return stockDate(object, key);
}

StockDate StockDateReader::fromString(std::string_view utf8) {
    // Only the bare form "2024-03-05" is cached. A text with a time or with blanks around it goes
    // to the full parser below each time. Zero can mean "not a plain day" because four-digit years
    // give Julian days far above it.
    if (const int jd = plainDay(utf8); jd > 0) {
        if (const auto it = _days.constFind(jd); it != _days.constEnd()) return *it;
        const QDateTime d(QDate::fromJulianDay(jd), QTime(0, 0));
        // A day that gives no valid date and time is stored as absent too, so it is not tried
        // again.
        const StockDate out = d.isValid() ? StockDate(d) : std::nullopt;
        _days.insert(jd, out);
        return out;
    }
    return text::parseIso8601(text::trim(json::toQString(utf8)));
}

int StockDateReader::plainDay(std::string_view t) {
    // The length is tested first, which makes the fixed positions below valid to read.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return 0;
    int f[3] = {0, 0, 0};
    // Start and length of year, month and day: in "2024-03-05" they are 0-3, 5-6 and 8-9.
    const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < len[i]; ++k) {
            const char c = t[size_t(from[i] + k)];
            if (c < '0' || c > '9') return 0;
            f[i] = f[i] * 10 + (c - '0');
        }
    // Digits alone do not make a day: 2024-02-30 is invalid here and returns 0, which sends the
    // text to the full parser. 2024-03-05 gives 2460375, the key of the cache.
    const QDate d(f[0], f[1], f[2]);
    return d.isValid() ? int(d.toJulianDay()) : 0;
}

// Does not check the symbol; quotesOf drops quotes without one. readQuote in the scanner fills the
// same fields from bytes, so a field added here also belongs in its tables.
StockQuote stockQuoteFromJson(const Json& m) {
    StockQuote q;
    q.symbol = stockTrimmedText(m, "symbol");
    q.name = stockTrimmedText(m, "name");
    q.price = num(m, "price");
    // The percentage comes under either of two spellings; the second counts only when the first is
    // missing or null.
    q.changePercentage = stockNum(either(m, "changePercentage", "changesPercentage"));
    q.change = num(m, "change");
    q.exchange = stockTrimmedText(m, "exchange");
    q.priceAvg50 = num(m, "priceAvg50");
    q.priceAvg200 = num(m, "priceAvg200");
    q.yearHigh = num(m, "yearHigh");
    q.yearLow = num(m, "yearLow");
    q.dayLow = num(m, "dayLow");
    q.dayHigh = num(m, "dayHigh");
    q.open = num(m, "open");
    q.previousClose = num(m, "previousClose");
    q.volume = num(m, "volume");
    q.marketCap = num(m, "marketCap");
    q.pe = num(m, "pe");
    q.eps = num(m, "eps");
    return q;
}

namespace {
QList<StockQuote> quotesOf(const Json& list) {
    QList<StockQuote> out;
    for (const Json& m : mapsOf(list)) {
        StockQuote q = stockQuoteFromJson(m);
        if (!q.symbol.isEmpty()) out.append(std::move(q));
    }
    return out;
}
}  // namespace

QList<StockQuote> stockQuotesFromData(const Json& answer) {
    return quotesOf(dataOf(answer));
}

StockProfile stockProfileFromJson(const Json& answer) {
    const QList<Json> list = stockMapList(dataOf(answer));
    // The profile is the first object of the "data" list. With none, the empty object leaves the
    // texts empty instead of failing.
    const Json m = list.isEmpty() ? Json::object() : list.first();
    StockProfile p;
    p.companyName = stockTrimmedText(m, "companyName");
    p.description = stockTrimmedText(m, "description");
    p.sector = stockTrimmedText(m, "sector");
    p.industry = stockTrimmedText(m, "industry");
    p.ceo = stockTrimmedText(m, "ceo");
    p.website = stockTrimmedText(m, "website");
    p.exchange = stockTrimmedText(m, "exchange");
    p.price = num(m, "price");
    p.changePercentage = num(m, "changePercentage");
    p.marketCap = num(m, "marketCap");
    p.symbol = stockTrimmedText(m, "symbol");
    p.image = stockTrimmedText(m, "image");
    p.ipoDate = stockTrimmedText(m, "ipoDate");
    p.fullTimeEmployees = stockTrimmedText(m, "fullTimeEmployees");
    p.country = stockTrimmedText(m, "country");
    return p;
}

QList<StockPeer> stockPeersFromJson(const Json& answer) {
    QList<StockPeer> out;
    for (const Json& m : mapsOf(dataOf(answer))) {
        StockPeer p;
        p.symbol = stockTrimmedText(m, "symbol");
        // Tested before the other fields are read, since a peer without a symbol is not kept.
        if (p.symbol.isEmpty()) continue;
        p.companyName = stockTrimmedText(m, "companyName");
        p.price = num(m, "price");
        p.changesPercentage = num(m, "changesPercentage");
        p.change = num(m, "change");
        p.pe = num(m, "pe");
        p.marketCap = stockNum(either(m, "mktCap", "marketCap"));
        p.roe = num(m, "roe");
        out.append(p);
    }
    return out;
}

StockFinancials stockFinancialsFromJson(const Json& ratiosAnswer, const Json& quarterlyAnswer) {
    // Each level is made an object before the next lookup, so a missing or misshapen "data" or
    // "financials" ends in four empty lists.
    const Json& financials = objectOr(at(objectOr(dataOf(quarterlyAnswer)), "financials"));
    StockFinancials f;
    f.incomeStatement = stockMapList(at(financials, "income_statement"));
    f.balanceSheet = stockMapList(at(financials, "balance_sheet"));
    f.cashFlow = stockMapList(at(financials, "cash_flow"));
    f.keyRatios = stockMapList(at(financials, "key_ratios"));
    for (const Json& m : f.incomeStatement) {
        const Json& period = either(m, "date", "period");
        FinancialPeriod p{period.is_null() ? QString() : json::asText(period), num(m, "revenue"),
                          num(m, "netIncome"), num(m, "eps")};
        if (p.period.isEmpty()) continue;
        f.periods.append(p);
        // Counts the periods kept, not the rows seen: with one unnamed row among ten, the eight
        // come from the first nine. They are taken in the answer's order without sorting, and
        // incomeStatement still holds the full list.
        if (f.periods.size() == 8) break;
    }
    const QList<Json> ratios = stockMapList(dataOf(ratiosAnswer));
    f.ratioValues = ratios.isEmpty() ? Json::object() : ratios.first();
    // The label shown and the key it is read from; the order here is the order of f.ratios.
    const std::pair<const char*, const char*> headline[] = {{"P/E", "priceToEarningsRatio"},
                                                            {"Net margin", "netProfitMargin"},
                                                            {"Current ratio", "currentRatio"},
                                                            {"Debt / equity", "debtToEquityRatio"}};
    // The condition asks whether there is a number, not whether it differs from zero, so a debt
    // ratio of 0 is listed and a missing one is left out.
    for (const auto& [label, key] : headline)
        if (const StockNum v = num(f.ratioValues, key)) f.ratios.append({QString::fromLatin1(label), v});
    return f;
}

QList<HistoricalRow> historicalFromJson(const Json& answer) {
    QList<HistoricalRow> out;
    const Json& data = dataOf(answer);
    // The rows lie one level down, under "data", so a bare list there gives no rows.
    if (!data.is_object()) return out;
    for (const Json& m : mapsOf(at(data, "rows"))) {
        HistoricalRow r{stockPlainText(m, "date"),
                        num(m, "close"),
                        num(m, "volume"),
                        num(m, "changePercent"),
                        num(m, "open"),
                        num(m, "high"),
                        num(m, "low")};
        if (!r.date.isEmpty()) out.append(r);
    }
    return out;
}

QList<HolderTrade> holdersFromJson(const Json& answer) {
    const Json& data = dataOf(answer);
    // Takes the lists from "data" when it is an object, and otherwise from the top of the answer
    // itself.
    const Json& payload = data.is_object() ? data : answer;
    QList<HolderTrade> out;
    // Shared by both chambers, so a day seen in the senate list is not worked out again for the
    // house.
    StockDateReader date;
    // Senate trades come before house trades in the result; nothing here sorts them by date.
    for (const char* chamber : {"senate", "house"}) {
        for (const Json& m : mapsOf(at(payload, chamber))) {
            QStringList parts;
            // Empty parts are left out before joining, so a holder with only a last name gets no
            // stray space in front.
            for (const char* k : {"firstName", "lastName"})
                if (const QString part = stockTrimmedText(m, k); !part.isEmpty()) parts.append(part);
            HolderTrade t;
            t.name = parts.join(u' ');
            if (t.name.isEmpty()) continue;
            t.office = stockTrimmedText(m, "office");
            t.type = stockTrimmedText(m, "type");
            t.amount = stockTrimmedText(m, "amount");
            t.district = stockTrimmedText(m, "district");
            t.symbol = stockTrimmedText(m, "symbol");
            t.assetDescription = stockTrimmedText(m, "assetDescription");
            t.assetType = stockTrimmedText(m, "assetType");
            t.disclosureDate = date(m, "disclosureDate");
            t.transactionDate = date(m, "transactionDate");
            out.append(t);
        }
    }
    return out;
}

StockAnalysis stockAnalysisFromJson(const Json& reportsAnswer, const Json& consensusAnswer) {
    StockAnalysis a;
    const Json& data = dataOf(reportsAnswer);
    // The two answers are read independently: reports can be filled without price targets and the
    // other way round.
    if (data.is_object()) {
        for (const Json& m : mapsOf(at(data, "morningstar"))) {
            AnalysisReport r{stockTrimmedText(m, "title"), stockTrimmedText(m, "publisher"),
                             stockTrimmedText(m, "url")};
            if (!r.title.isEmpty()) a.reports.append(r);
        }
    }
    const QList<Json> consensus = stockMapList(dataOf(consensusAnswer));
    if (!consensus.isEmpty()) {
        // Refers into the local copy made above, which outlives this block.
        const Json& c = consensus.first();
        a.targetHigh = num(c, "targetHigh");
        a.targetLow = num(c, "targetLow");
        a.targetConsensus = num(c, "targetConsensus");
        a.targetMedian = num(c, "targetMedian");
        a.currentPrice = stockNum(either(c, "currentPrice", "price"));
    }
    return a;
}

StockChart stockChartFromJson(const Json& answer, const QString& range, const QString& symbol) {
    const Json& payload = objectOr(dataOf(answer));
    const Json& info = objectOr(at(payload, "priceInfo"));
    StockChart c;
    // Symbol and range are what the caller asked for; they are not read from the answer.
    c.symbol = symbol;
    c.range = range;
    // Only numbers and texts that read as numbers become points: [1, null, "2.5"] gives 1 and 2.5,
    // so the list needs no marker for gaps.
    if (const Json& values = at(payload, "values"); values.is_array())
        for (const Json& v : values)
            if (v.is_number() || v.is_string())
                if (const StockNum n = stockNum(v)) c.values.append(*n);
    if (const Json& labels = at(payload, "labels"); labels.is_array())
        for (const Json& l : labels) c.labels.append(json::asText(l));
    c.price = num(info, "price");
    c.change = num(info, "change");
    c.changePercentage = num(info, "changePercentage");
    c.exchange = stockTrimmedText(info, "exchange");
    c.previousClose = num(info, "previousClose");
    c.open = num(info, "open");
    c.dayLow = num(info, "dayLow");
    c.dayHigh = num(info, "dayHigh");
    c.yearLow = num(info, "yearLow");
    c.yearHigh = num(info, "yearHigh");
    c.marketCap = num(info, "marketCap");
    c.volume = num(info, "volume");
    return c;
}

std::optional<MarketSentiment> sentimentFromJson(const Json& answer) {
    const Json& data = dataOf(answer);
    // No object and no sentiment text give the same nullopt; market and datetime may be empty in a
    // value that is returned.
    if (!data.is_object()) return std::nullopt;
    MarketSentiment s{stockTrimmedText(data, "sentiment"), stockTrimmedText(data, "market"),
                      stockTrimmedText(data, "datetime")};
    if (s.sentiment.isEmpty()) return std::nullopt;
    return s;
}

QList<HeatmapSector> heatmapFromJson(const Json& answer) {
    QList<HeatmapSector> out;
    for (const Json& m : mapsOf(dataOf(answer))) {
        HeatmapSector s{stockTrimmedText(m, "sector"), stockNum(either(m, "avgStockChange", "sectorChange")),
                        quotesOf(at(m, "stocks"))};
        // The name alone decides: a sector with no usable stocks stays, with an empty list.
        if (!s.sector.isEmpty()) out.append(s);
    }
    return out;
}

MarketMovers moversFromJson(const Json& answer) {
    const Json& data = dataOf(answer);
    // The same choice as in holdersFromJson: without an object under "data", the lists are looked
    // for at the top level.
    const Json& payload = data.is_object() ? data : answer;
    MarketMovers m;
    m.gainers = quotesOf(at(payload, "gainers"));
    m.losers = quotesOf(at(payload, "losers"));
    for (const Json& n : mapsOf(at(payload, "trendingNews"))) {
        NewsItem item{stockTrimmedText(n, "title"),     stockTrimmedText(n, "url"),
                      stockTrimmedText(n, "publisher"), stockTrimmedText(n, "image"),
                      stockTrimmedText(n, "text"),      stockTrimmedText(n, "publishedDate")};
        if (!item.title.isEmpty()) m.trendingNews.append(item);
    }
    return m;
}

QList<MarketSector> sectorsFromJson(const Json& answer) {
    QList<MarketSector> out;
    for (const Json& m : mapsOf(dataOf(answer))) {
        MarketSector s{stockTrimmedText(m, "name"), stockTrimmedText(m, "symbol"), num(m, "price"),
                       num(m, "change")};
        if (!s.name.isEmpty()) out.append(s);
    }
    return out;
}

QList<CryptoQuote> cryptoFromJson(const Json& answer, const QString& logoBase) {
    QList<CryptoQuote> out;
    for (const Json& m : mapsOf(dataOf(answer))) {
        CryptoQuote c;
        c.symbol = stockTrimmedText(m, "symbol");
        if (c.symbol.isEmpty()) continue;
        c.name = stockTrimmedText(m, "name");
        c.price = num(m, "price");
        const StockNum change = num(m, "change");
        if (!c.price || !change) {
            c.changePercentage = change;
        } else {
            // The change is an amount, so the percentage is taken from the price before it: price
            // 110 and change 10 give 100, hence 10 percent. A previous price of 0, as with price 5
            // and change 5, gives 0 instead of a division by zero.
            const double previous = *c.price - *change;
            c.changePercentage = previous == 0 ? 0.0 : *change / previous * 100.0;
        }
        c.volume = num(m, "volume");
        const Json& image = at(m, "imageUrl");
        // An imageUrl that is present but empty counts as given; the address is built from
        // logoBase only when the key is missing or null.
        if (!image.is_null()) {
            c.imageUrl = trimmedOf(image);
        } else if (!logoBase.isEmpty()) {
            // The symbol as sent, lower case, one path segment.
            const QString sent = stockPlainText(m, "symbol").toLower();
            // Percent-encoding turns a slash in a symbol into %2F, so "BTC/USD" becomes
            // "btc%2Fusd". Its output is plain ASCII, which makes fromLatin1 exact.
            c.imageUrl = logoBase + QStringLiteral("/crypto/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(sent)) +
                         QStringLiteral("?format=png&fallback=404&size=50");
        }
        out.append(c);
    }
    return out;
}

QList<EarningsItem> earningsFromJson(const Json& answer) {
    QList<EarningsItem> out;
    // One reader for the list, so items that fall on the same day share one parsed date.
    StockDateReader date;
    for (const Json& m : mapsOf(dataOf(answer))) {
        EarningsItem e{stockTrimmedText(m, "symbol"), num(m, "epsActual"),
                       num(m, "epsEstimated"),        date(m, "date"),
                       num(m, "revenueActual"),       num(m, "revenueEstimated")};
        // Only the symbol is required; an item whose actual figures are missing is kept, with
        // those numbers absent.
        if (!e.symbol.isEmpty()) out.append(e);
    }
    return out;
}

QList<PredictionQuestion> predictionsFromJson(const Json& answer) {
    // Here "data" is itself the list of questions, while the answer for one symbol holds it under
    // "scenarios".
    return questionsOf(dataOf(answer));
}

QList<PredictionQuestion> symbolPredictionsFromJson(const Json& answer) {
    const Json& data = dataOf(answer);
    return data.is_object() ? questionsOf(at(data, "scenarios")) : QList<PredictionQuestion>{};
}

QList<PoliticianTrade> politiciansFromJson(const Json& answer) {
    QList<PoliticianTrade> out;
    StockDateReader date;
    for (const Json& m : mapsOf(dataOf(answer))) {
        PoliticianTrade t;
        t.name = stockTrimmedText(m, "name");
        t.symbol = stockTrimmedText(m, "symbol");
        // Dropped only when both are empty; politiciansFromBytes applies the same test.
        if (t.name.isEmpty() && t.symbol.isEmpty()) continue;
        t.transactionType = trimmedOf(either(m, "transactionType", "type"));
        t.amount = stockTrimmedText(m, "amount");
        t.office = trimmedOf(either(m, "office", "sourceType"));
        t.district = stockTrimmedText(m, "district");
        t.assetDescription = stockTrimmedText(m, "assetDescription");
        // Kept as its own field even when it has also stood in for a missing transactionType
        // above.
        t.type = stockTrimmedText(m, "type");
        t.disclosureDate = date(m, "disclosureDate");
        t.transactionDate = date(m, "transactionDate");
        t.chamber = trimmedOf(either(m, "chamber", "sourceType"));
        t.owner = trimmedOf(either(m, "owner", "member_type"));
        out.append(t);
    }
    return out;
}

StockSearchResponse stockSearchResponseFromJson(const Json& answer) {
    StockSearchResponse r;
    r.status = stockPlainText(answer, "status");
    // Search results lie at the top of the answer, not under "data". The status is returned even
    // when no result is usable.
    for (const Json& m : mapsOf(at(answer, "results"))) {
        StockSearchResult s{stockTrimmedText(m, "symbol"), stockTrimmedText(m, "name"),
                            stockTrimmedText(m, "exchange")};
        if (!s.symbol.isEmpty()) r.results.append(s);
    }
    return r;
}

}  // namespace tovik::gpt_stock
