// The outside market-data API of the stock assistant, played under "/market-data": quotes,
// profiles, charts, statements, earnings, politicians' trades, predictions, sectors, crypto and
// the ticker search over 60 tickers (services/stock_data/tickers.json). Every answer is made
// from the symbol and the market clock alone, so a test can fix both and expect the same bytes.
// Requests without the stand-in's `x-api-key` get 401. Crypto logos are small PNGs under
// "/crypto-logos/crypto/<symbol>", company logos under "/company-logos/<symbol>.png".
//
// One daily close per symbol and trading day (`closeOn`) is the source of every figure: the
// quote's previous close and change, the heat map, the 1D chart's change and the historical
// rows all read it, so the screens never contradict each other.
//
// Failure scripts, so the screens' failure states can be seen: the symbols "ERROR", "GARBLED" and
// "CUTOFF" answer every symbol path with a server error (500), a malformed JSON body and a body
// cut short of its Content-Length; TOVIK_STOCK_FAILURE=server-error|malformed|cut does the same
// for every path.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

namespace tovik::build_paths {
// Fallback folder of tickers.json, which dataDir reads as zero-terminated UTF-8 when
// TOVIK_STOCK_DATA_DIR is unset or empty.
extern const char stockDataDir[];
}

namespace tovik::backend {
namespace {

// The key in force while TOVIK_STOCK_API_KEY is empty. Go through stockStandInKey rather than
// reading this directly, so that the route guard and the client's environment agree on one value.
constexpr const char* kDefaultKey = "0123456789abcdef0123456789abcdef01234567";

// One row of tickers.json. The loader in tickers() fills it by position, so the order of the
// fields here must match the order of the values there.
struct Ticker {
    QString symbol, name, exchange, sector, industry, ceo;
    // The current price, and the anchor of every generated series: walks and daily closes start
    // from it and run backwards in time.
    double price = 0;
};

// The environment is read at each call, but tickers() calls this only while building its list, so
// an override has to be set before the first ticker lookup.
QString dataDir() {
    const QString env = qEnvironmentVariable("TOVIK_STOCK_DATA_DIR");
    return env.isEmpty() ? QString::fromUtf8(tovik::build_paths::stockDataDir) : env;
}

// Loads the file on first use and keeps the list for the life of the process, which is why
// findTicker can hand out plain pointers into it. A missing file or unparsable JSON gives an empty
// list, and then every symbol lookup ends as not found.
const QList<Ticker>& tickers() {
    static const QList<Ticker> list = [] {
        QList<Ticker> out;
        QFile f(dataDir() + QStringLiteral("/tickers.json"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        // With exceptions switched off, bad JSON comes back as a discarded value, which the array
        // check below turns into an empty list.
        const Json rows = Json::parse(f.readAll().toStdString(), nullptr, false);
        if (!rows.is_array()) return out;
        for (const Json& r : rows) {
            // A field absent from a row becomes an empty string, and an absent price becomes 0, so
            // an incomplete row is still listed.
            const auto text = [&](const char* k) {
                return QString::fromStdString(r.value(k, std::string()));
            };
            out.append({text("symbol"), text("name"), text("exchange"), text("sector"), text("industry"),
                        text("ceo"), r.value("price", 0.0)});
        }
        return out;
    }();
    return list;
}

// Ignores case, so "aapl" and "AAPL" find the same row. The pointer refers into the static list
// and must not be deleted; null means that no ticker has this symbol.
const Ticker* findTicker(const QString& symbol) {
    for (const Ticker& t : tickers())
        if (t.symbol.compare(symbol, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Guards fixedClock, which a test may set while a request is being answered. Function-local
// statics avoid any dependence on initialisation order.
QMutex& clockMutex() {
    static QMutex m;
    return m;
}
// The clock set by a test, or empty when none is set. It returns a reference to shared state, so
// hold clockMutex for as long as the reference is used.
std::optional<QDateTime>& fixedClock() {
    static std::optional<QDateTime> c;
    return c;
}

// Takes the first source that applies: the clock set in code, then TOVIK_STOCK_CLOCK as an ISO
// date and time, then the system clock. An environment value that does not parse is passed over
// silently. The first two stand still between calls; the system clock moves on.
QDateTime marketNow() {
    {
        // The inner block releases the lock before the environment is read; the return inside it
        // copies the value while the lock is still held.
        QMutexLocker lock(&clockMutex());
        if (fixedClock()) return *fixedClock();
    }
    const QString env = qEnvironmentVariable("TOVIK_STOCK_CLOCK");
    if (!env.isEmpty()) {
        const QDateTime t = QDateTime::fromString(env, Qt::ISODate);
        if (t.isValid()) return t;
    }
    return QDateTime::currentDateTime();
}

// FNV-1a over UTF-8: qHash is seeded per process, and answers must repeat across runs.
quint64 stableHash(const QString& text) {
    // Every generated figure hangs on these two constants and on the order of xor before multiply;
    // changing any of them changes all the answers. The multiplication wraps modulo 2^64, which is
    // well defined for an unsigned type.
    quint64 h = 1469598103934665603ull;
    for (const char c : text.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended, which would set all the upper
        // bits of the hash input for non-ASCII text on platforms where char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Rounds to cents, with halves going away from zero: 12.346 becomes 12.35 and -0.125 becomes
// -0.13.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

// The tick of one range: how many points and how far apart, and how labels are written.
struct RangeShape {
    // Number of values in the series, both ends included. Each range yields at least 2, which
    // intraday needs for its division by size - 1.
    int points;
    // Distance between points in seconds. Exactly 86400 also acts as a switch: chartOf then takes
    // the daily closes instead of a walk.
    qint64 stepSeconds;
    const char* labelFormat;
};

// Range names are matched exactly, case included; anything else gives nullopt, which chartOf
// answers with "Unknown range". The clock matters for YTD alone.
std::optional<RangeShape> shapeOf(const QString& range, const QDateTime& now) {
    if (range == u"1D") return RangeShape{78, 300, "hh:mm"};
    if (range == u"5D") return RangeShape{65, 1800, "MMM dd, yy"};
    if (range == u"1M") return RangeShape{22, 86400, "MMM dd, yy"};
    if (range == u"6M") return RangeShape{126, 86400, "MMM dd, yy"};
    if (range == u"YTD") {
        // Counts calendar days from 1 January to the clock's date, both included: 10 January gives
        // 9 + 1 = 10. On 1 January the sum is 1 and is raised to 2.
        const int days = std::max(2, static_cast<int>(QDate(now.date().year(), 1, 1).daysTo(now.date())) + 1);
        return RangeShape{days, 86400, "MMM dd, yyyy"};
    }
    if (range == u"1Y") return RangeShape{252, 86400, "MMM dd, yyyy"};
    // Weekly steps, so this range does not equal 86400 and is drawn by walk rather than from the
    // daily closes.
    if (range == u"5Y") return RangeShape{260, 7 * 86400, "yyyy-MM-dd"};
    return std::nullopt;
}

// A random walk seeded by symbol and range that ends at the ticker's price.
QList<double> walk(const Ticker& t, const QString& range, int points) {
    std::mt19937_64 rng(stableHash(t.symbol + u'|' + range));
    std::normal_distribution<double> step(0.0, 0.012);
    QList<double> reversed{t.price};
    double v = t.price;
    for (int i = 1; i < points; ++i) {
        // Dividing undoes a forward move: with a later price of 100 and a step of 0.01 the earlier
        // one is 99.01, and 99.01 times 1.01 is 100 again. The floor of 0.5 keeps prices positive,
        // so later divisions by a price in the series hold. The unrounded value is carried on, so
        // rounding does not build up.
        v = std::max(0.5, v / (1.0 + step(rng)));
        reversed.append(round2(v));
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// Monday to Friday are 1 to 5 in Qt. There is no holiday calendar, so a public holiday on a
// weekday counts as a trading day.
bool tradingDay(const QDate& d) {
    return d.dayOfWeek() <= 5;
}

// The trading day whose close is the ticker's current price: the market clock's date, or the
// Friday before when it falls on a weekend.
QDate lastTradingDay() {
    // Steps back at most two days: a Saturday or a Sunday both end on the Friday before, and a
    // weekday stays as it is.
    QDate d = marketNow().date();
    while (!tradingDay(d)) d = d.addDays(-1);
    return d;
}

// The closes of the last `count` trading days up to `lastTradingDay`, oldest first, each day's
// move seeded by symbol and date alone: the same day has the same close whatever was asked.
QList<std::pair<QDate, double>> dailyCloses(const Ticker& t, int count) {
    // Walks from the newest day to the oldest, so `count` only decides how far back it goes. The
    // newest entry is the ticker's price rounded to cents; a count of zero or less gives an empty
    // list.
    QList<std::pair<QDate, double>> out;
    QDate d = lastTradingDay();
    double close = t.price;
    while (out.size() < count) {
        out.append({d, round2(close)});
        // A fresh generator for each day. The draw made for day d is the move from the trading day
        // before it to d, so it produces the close of the earlier day, which is appended on the
        // next turn.
        std::mt19937_64 rng(stableHash(t.symbol + u'|' + d.toString(Qt::ISODate)));
        std::normal_distribution<double> step(0.0, 0.012);
        // Only the appended copy is rounded; the walk goes on from the exact value.
        close = std::max(0.5, close / (1.0 + step(rng)));
        // Takes at least one step and then jumps over the weekend, so Monday is followed by
        // Friday.
        do d = d.addDays(-1);
        while (!tradingDay(d));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// Two closes, oldest first, so the first is that of the trading day before the last one. On a
// Sunday clock that is Thursday, since Friday holds the current price.
double previousCloseOf(const Ticker& t) {
    return dailyCloses(t, 2).first().second;
}

// The last trading day's minutes: from the previous close to the current price.
QList<double> intraday(const Ticker& t, int points) {
    QList<double> w = walk(t, QStringLiteral("1D"), points);
    const double shift = previousCloseOf(t) - w.first();
    // The correction fades linearly to nothing. If the walk starts at 98 and the previous close is
    // 99, the shift is 1: the first point gets all of it, the middle about half, and the last
    // none, so the end stays at the current price.
    for (int i = 0; i < w.size(); ++i) w[i] = round2(w[i] + shift * (1.0 - double(i) / (w.size() - 1)));
    return w;
}

// The one builder of quotes, shared by the chart's price info, the dashboard, the peers and the
// heat map. It uses the same 78 points as the 1D chart, so the day's low, high and open are values
// that chart shows.
Json quoteOf(const Ticker& t) {
    const QList<double> day = intraday(t, 78);
    // The first intraday point is the previous close by construction, so it serves as both open
    // and previous close. With a price of 102 and a first point of 100, the change is 2 and the
    // percentage 2.0.
    const double prev = day.first();
    const double change = round2(t.price - prev);
    // These are iterators into `day`, so `day` has to stay alive and unchanged until the result
    // has been built.
    const auto [lo, hi] = std::minmax_element(day.begin(), day.end());
    // Price times a share count between 1 billion and 15.999 billion, in steps of a million picked
    // by the hash.
    const double mcap = std::round(t.price * (1e9 + static_cast<double>(stableHash(t.symbol) % 15000) * 1e6));
    // Averages and the year's range differ by ticker, so the quotes show Buy, Hold and Sell.
    const auto digits = [h = stableHash(t.symbol)](quint64 from, quint64 n) { return double(h / from % n); };
    // Each call of digits takes another decimal slice of the hash. For a hash of 1234 and a price
    // of 100, digits(1, 10) is 4, giving 100 * 0.988 = 98.8; below, digits(10, 10) is 3, giving
    // 98.8 * 0.966 = 95.44. The 50-day average thus lies between 0.94 and 1.048 times the price.
    const double avg50 = round2(t.price * (0.94 + digits(1, 10) * 0.012));
    // Derived from the 50-day average, at 0.90 to 1.098 times it, so it can land on either side.
    const double avg200 = round2(avg50 * (0.90 + digits(10, 10) * 0.022));
    return {{"symbol", t.symbol.toStdString()},
            {"name", t.name.toStdString()},
            {"price", t.price},
            {"changePercentage", round2(change / prev * 100.0)},
            {"change", change},
            {"exchange", t.exchange.toStdString()},
            {"dayLow", *lo},
            {"dayHigh", *hi},
            {"yearLow", round2(t.price * (0.60 + digits(100, 30) * 0.01))},
            {"yearHigh", round2(t.price * (1.02 + digits(3000, 30) * 0.01))},
            {"open", day.first()},
            {"previousClose", prev},
            {"priceAvg50", avg50},
            {"priceAvg200", avg200},
            {"volume", static_cast<qint64>(1000000 + stableHash(t.symbol) % 90000000)},
            {"marketCap", mcap},
            {"pe", round2(12.0 + static_cast<double>(stableHash(t.symbol) % 300) / 10.0)},
            {"eps", round2(t.price / 25.0)}};
}

// A scripted failure named by the symbol asked for, or by TOVIK_STOCK_FAILURE for every path.
std::optional<BackendResponse> scriptedFailure(const QString& symbol) {
    // A failing symbol wins over the environment, which applies only when the symbol is none of
    // the three. An empty or unknown mode falls through to nullopt, meaning that the request is
    // answered normally.
    const QString env = qEnvironmentVariable("TOVIK_STOCK_FAILURE");
    const QString mode = symbol.compare(u"ERROR", Qt::CaseInsensitive) == 0 ? QStringLiteral("server-error")
                         : symbol.compare(u"GARBLED", Qt::CaseInsensitive) == 0 ? QStringLiteral("malformed")
                         : symbol.compare(u"CUTOFF", Qt::CaseInsensitive) == 0  ? QStringLiteral("cut")
                                                                                : env;
    // The body is valid JSON here, so the status is what tells the client of the failure.
    if (mode == u"server-error") return BackendResponse::json({{"message", "Internal server error"}}, 500);
    // The transfer completes and the JSON inside stops in the middle of an object, so it is the
    // client's parser that fails.
    if (mode == u"malformed")
        return BackendResponse::bytes(QByteArrayLiteral("{\"data\": [{\"symbol\": \"AAPL\", \"price\": 1"),
                                      "application/json");
    if (mode == u"cut") {
        // The same text as the malformed case, but here the transport fails: 39 bytes are sent
        // while the header announces three times as many, 117, and the connection is cut.
        const QByteArray half = QByteArrayLiteral("{\"data\": [{\"symbol\": \"AAPL\", \"price\": 1");
        return BackendResponse::streamed(StreamScript().contentLength(half.size() * 3).raw(half).cutOff(),
                                         "application/json");
    }
    return std::nullopt;
}

// A missing parameter and an empty one look the same to callers. Where they call toInt on the
// result, both give 0.
QString param(const BackendRequest& r, const char* key) {
    return r.query(QString::fromLatin1(key)).value_or(QString());
}

// Keeps `data` as an empty array, so an unknown symbol is told by its message rather than by an
// error status set here.
BackendResponse notFoundSymbol() {
    return BackendResponse::json({{"data", Json::array()}, {"message", "Symbol not found"}});
}

// Turns a range into values and matching labels, oldest first, and adds a quote whose change
// covers the range instead of the day. An unknown range leaves early with an empty `data` object,
// so the code below can rely on at least two values.
Json chartOf(const Ticker& t, const QString& range) {
    // Read once, so that the shape and all the labels count from the same instant.
    const QDateTime now = marketNow();
    const auto shape = shapeOf(range, now);
    if (!shape) return {{"data", Json::object()}, {"message", "Unknown range"}};
    const QString format = QString::fromLatin1(shape->labelFormat);
    QList<double> values;
    Json labels = Json::array(), vals = Json::array();
    if (shape->stepSeconds == 86400) {
        // Day ranges are the daily closes themselves, labelled by their trading days.
        for (const auto& [day, close] : dailyCloses(t, shape->points)) {
            values.append(close);
            labels.push_back(QDateTime(day, now.time()).toString(format).toStdString());
        }
    } else {
        // Only 1D is tied to the previous close. The other ranges that reach this branch, 5D and
        // 5Y, take a walk of their own seed.
        values = range == u"1D" ? intraday(t, shape->points) : walk(t, range, shape->points);
        for (int i = 0; i < values.size(); ++i) {
            // The last value is labelled with the present moment and the others count back from
            // it. In 1D the first of 78 points lies 77 * 300 = 23100 seconds back, or 6 hours 25
            // minutes.
            const qint64 back = static_cast<qint64>(values.size() - 1 - i) * shape->stepSeconds;
            labels.push_back(now.addSecs(-back).toString(format).toStdString());
        }
    }
    for (const double v : values) vals.push_back(v);
    const double first = values.first();
    // Measured from the first point shown: from 80 to a price of 100 gives a change of 20 and 25
    // percent. For 1D the first point is the previous close, so the figures equal those of the
    // plain quote.
    const double change = round2(t.price - first);
    Json info = quoteOf(t);
    // Replaces the day's change in this copy of the quote; the remaining fields keep their daily
    // meaning.
    info["change"] = change;
    info["changePercentage"] = round2(change / first * 100.0);
    return {{"data", {{"values", vals}, {"labels", labels}, {"priceInfo", info}}}};
}

// Nine quarters, newest first, all scaled from one base so that the statements fit together. Every
// amount is a fixed share of the base times a factor that shrinks with age.
Json financialsOf(const Ticker& t) {
    Json income = Json::array(), balance = Json::array(), cash = Json::array(), ratios = Json::array();
    const QDate now = marketNow().date();
    // A price of 200 gives a base quarter of 8e10 in revenue. The price cancels out of the share
    // count below, which comes to 4e8 * 37.5 = 15 billion for any non-zero price.
    const double base = t.price * 4e8;
    const double shares = std::round(base / t.price * 37.5);
    for (int q = 0; q < 9; ++q) {
        // Finds the first day of the clock's quarter, goes back q quarters and then one day, which
        // is the last day of a finished quarter. For 14 May 2025: month 5 gives 1 April, so q = 0
        // ends on 31 March and q = 1 on 31 December 2024.
        const QDate end = QDate(now.year(), ((now.month() - 1) / 3) * 3 + 1, 1).addMonths(-3 * q).addDays(-1);
        // Each older quarter is 2 points smaller, from 1.0 down to 0.84 at q = 8, so revenue grows
        // towards the present.
        const double f = 1.0 - 0.02 * q;
        const std::string date = end.toString(Qt::ISODate).toStdString();
        // Taken from the end date, not from q: 31 March is month 3, (3 - 1) / 3 + 1 = 1, so Q1.
        const std::string period = "Q" + std::to_string((end.month() - 1) / 3 + 1);
        const double revenue = std::round(base * f), gross = std::round(base * f * 0.44),
                     operating = std::round(base * f * 0.3), net = std::round(base * f * 0.24);
        // Costs are differences of the rounded figures, so revenue less cost is exactly the gross
        // profit, and gross less operating expenses is exactly the operating income. At a price of
        // 200 the newest net income is 1.92e10, and over 15 billion shares that is an eps of 1.28.
        income.push_back({{"date", date},
                          {"period", period},
                          {"revenue", revenue},
                          {"costOfRevenue", revenue - gross},
                          {"grossProfit", gross},
                          {"operatingExpenses", gross - operating},
                          {"operatingIncome", operating},
                          {"interestExpense", std::round(base * f * 0.004)},
                          {"incomeTaxExpense", std::round(base * f * 0.05)},
                          {"netIncome", net},
                          {"eps", round2(net / shares)},
                          {"weightedAverageShsOut", shares}});
        // The shares keep the balance: assets of 9 equal liabilities of 6 plus equity of 3, up to
        // the rounding of each amount. Change one of the three and another has to follow.
        balance.push_back({{"date", date},
                           {"period", period},
                           {"cashAndCashEquivalents", std::round(base * 0.8 * f)},
                           {"shortTermInvestments", std::round(base * 0.5 * f)},
                           {"netReceivables", std::round(base * 0.6 * f)},
                           {"inventory", std::round(base * 0.15 * f)},
                           {"totalAssets", std::round(base * 9 * f)},
                           {"accountPayables", std::round(base * 0.7 * f)},
                           {"shortTermDebt", std::round(base * 0.3 * f)},
                           {"totalCurrentLiabilities", std::round(base * 2.1 * f)},
                           {"longTermDebt", std::round(base * 2.4 * f)},
                           {"totalLiabilities", std::round(base * 6 * f)},
                           {"totalStockholdersEquity", std::round(base * 3 * f)}});
        // Outflows are negative. The parts add up: 0.3 from operations less 0.08 for investing and
        // 0.2 for financing leaves the net change of 0.02, and free cash flow is 0.3 less the
        // capital expenditure of 0.05.
        cash.push_back({{"date", date},
                        {"period", period},
                        {"operatingCashFlow", std::round(base * 0.3 * f)},
                        {"depreciationAndAmortization", std::round(base * 0.03 * f)},
                        {"changeInWorkingCapital", -std::round(base * 0.02 * f)},
                        {"capitalExpenditure", -std::round(base * 0.05 * f)},
                        {"netCashProvidedByInvestingActivities", -std::round(base * 0.08 * f)},
                        {"commonDividendsPaid", -std::round(base * 0.04 * f)},
                        {"netDebtIssuance", std::round(base * 0.01 * f)},
                        {"netCashProvidedByFinancingActivities", -std::round(base * 0.2 * f)},
                        {"netChangeInCash", std::round(base * 0.02 * f)},
                        {"freeCashFlow", std::round(base * 0.25 * f)}});
        // Ratios come from q directly and are not worked out from the rows above. The three
        // margins repeat the factors 0.44, 0.3 and 0.24 of the income statement, so they have to
        // be changed together.
        ratios.push_back({{"date", date},
                          {"period", period},
                          {"currentRatio", round2(1.1 + 0.01 * q)},
                          {"quickRatio", round2(0.9 + 0.01 * q)},
                          {"cashRatio", round2(0.4 + 0.01 * q)},
                          {"returnOnEquity", round2(0.3 - 0.01 * q)},
                          {"grossProfitMargin", 0.44},
                          {"operatingProfitMargin", 0.3},
                          {"netProfitMargin", 0.24},
                          {"assetTurnover", round2(0.11 + 0.001 * q)},
                          {"receivablesTurnover", round2(1.67 - 0.01 * q)},
                          {"debtToEquityRatio", round2(0.9 + 0.02 * q)}});
    }
    return {{"data",
             {{"symbol", t.symbol.toStdString()},
              {"financials",
               {{"income_statement", income},
                {"balance_sheet", balance},
                {"cash_flow", cash},
                {"key_ratios", ratios}}}}}};
}

// Politicians' trades: a few per ticker, dated back from the market clock.
Json tradesOf(const Ticker& t, int count, const char* chamber) {
    static const char* names[][2] = {
        {"Nancy", "Pelosi"}, {"Dan", "Crenshaw"},   {"Tommy", "Tuberville"}, {"Ro", "Khanna"},
        {"Mark", "Green"},   {"Shelley", "Capito"}, {"Josh", "Gottheimer"},  {"Sheldon", "Whitehouse"}};
    static const char* amounts[] = {"$1,001 - $15,000", "$15,001 - $50,000", "$50,001 - $100,000",
                                    "$100,001 - $250,000"};
    Json out = Json::array();
    const quint64 h = stableHash(t.symbol + QString::fromLatin1(chamber));
    const QDate today = marketNow().date();
    for (int i = 0; i < count; ++i) {
        // Successive rows take successive names, wrapping after eight, so a list of up to eight
        // rows names nobody twice.
        const auto& n = names[(h + i) % 8];
        // The first row lies 7 to 66 days back, and each further row has 9 days added to its own
        // draw from the hash. For a draw of 10 and i = 2 that is 17 + 18 = 35 days.
        const QDate traded = today.addDays(-static_cast<int>(7 + (h >> (i + 3)) % 60) - 9 * i);
        out.push_back({{"firstName", n[0]},
                       {"lastName", n[1]},
                       {"office", std::string(n[0]) + " " + n[1]},
                       {"district", std::string(chamber) == "senate" ? "" : "CA11"},
                       {"symbol", t.symbol.toStdString()},
                       {"assetDescription", t.name.toStdString()},
                       {"assetType", "Stock"},
                       {"type", (h >> i) % 2 ? "Purchase" : "Sale"},
                       {"amount", amounts[(h >> (2 * i)) % 4]},
                       {"transactionDate", traded.toString(Qt::ISODate).toStdString()},
                       {"disclosureDate", traded.addDays(20 + i).toString(Qt::ISODate).toStdString()}});
    }
    return out;
}

// `topic` is a ticker symbol or a sector name; it is both the seed and the text put into the
// questions. A limit of zero or less, which includes a missing `limit` parameter, gives an empty
// array, and more than 8 is cut to the 8 questions there are.
Json predictionsFor(const QString& topic, int limit) {
    Json out = Json::array();
    const quint64 h = stableHash(topic);
    const QString questions[] = {
        QStringLiteral("Will %1 close the quarter higher than it opened?"),
        QStringLiteral("Will %1 beat the consensus earnings estimate?"),
        QStringLiteral("Will %1 reach a new 52-week high this month?"),
        QStringLiteral("Will analysts raise their targets for %1?"),
        QStringLiteral("Will %1 announce a share buyback before the next report?"),
        QStringLiteral("Will %1 trade above its 200-day average at the month's end?"),
        QStringLiteral("Will the Fed cut rates before %1's next earnings call?"),
        QStringLiteral("Will %1's revenue growth beat the sector this year?"),
    };
    for (int i = 0; i < std::min(limit, 8); ++i) {
        // Shifting by five more bits per question gives each its own probability, from 20 to 79.
        // "No" gets the rest up to 100, and its change is the mirror of that of "Yes", so both
        // pairs stay consistent: 64 and 36, +2 and -2.
        const int yes = static_cast<int>(20 + (h >> (5 * i)) % 60);
        out.push_back(
            {{"question", questions[i].arg(topic).toStdString()},
             {"volume", "$" + std::to_string(100 + (h >> i) % 900) + "K"},
             {"insight", "Traders lean " + std::string(yes >= 50 ? "yes" : "no") + "."},
             {"options",
              Json::array({{{"label", "Yes"}, {"probability", yes}, {"change", static_cast<int>(h % 7) - 3}},
                           {{"label", "No"},
                            {"probability", 100 - yes},
                            {"change", 3 - static_cast<int>(h % 7)}}})}});
    }
    return out;
}

// Draws a coloured disc with a white centre on a transparent ground. Only the hue depends on the
// text, so the caller decides through its seed which logos share a colour.
QByteArray logoPng(const QString& symbol) {
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The remainder of 360 keeps the hue within 0 to 359, the range QColor accepts.
    p.setBrush(QColor::fromHsv(static_cast<int>(stableHash(symbol) % 360), 160, 220));
    p.drawEllipse(2, 2, 46, 46);
    p.setBrush(Qt::white);
    p.drawEllipse(17, 17, 16, 16);
    // Painting has to be finished before the image is encoded.
    p.end();
    return pngBytes(image);
}

// Symbol, name and price as text; cryptoList parses the price. The order counts, because the
// top-four route serves the first four rows.
const char* kCryptos[][3] = {{"BTC", "Bitcoin", "64210.5"}, {"ETH", "Ethereum", "3150.2"},
                             {"SOL", "Solana", "148.7"},    {"XRP", "XRP", "0.52"},
                             {"ADA", "Cardano", "0.39"},    {"DOGE", "Dogecoin", "0.12"},
                             {"DOT", "Polkadot", "5.8"},    {"LTC", "Litecoin", "71.4"}};

// `count` must not exceed the eight rows of kCryptos, as the loop does not check it. The figures
// depend on neither the clock nor tickers.json.
Json cryptoList(int count) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i) {
        const double price = std::stod(kCryptos[i][2]);
        // The hash picks a move from -4.5 to +4.49 percent, expressed in the coin's price. A
        // remainder of 650 is 0.065 - 0.045 = 2 percent, so a price of 148.7 changes by 2.97.
        const double change =
            round2(price * (static_cast<double>(stableHash(kCryptos[i][0]) % 900) / 10000.0 - 0.045));
        out.push_back({{"symbol", kCryptos[i][0]},
                       {"name", kCryptos[i][1]},
                       {"price", price},
                       {"change", change},
                       {"volume", static_cast<qint64>(1e8 + stableHash(kCryptos[i][1]) % 1000000000)}});
    }
    return out;
}

// Makes a row from a name alone, for sectors and bonds alike: a price from 50 to 549.9 and a
// change from -3.00 to +2.99. The market clock plays no part, so these rows are the same every
// day.
Json sectorRows(const QStringList& names) {
    Json out = Json::array();
    for (const QString& n : names) {
        const quint64 h = stableHash(n);
        out.push_back({{"name", n.toStdString()},
                       {"symbol", n.left(3).toUpper().toStdString()},
                       {"price", round2(50 + static_cast<double>(h % 5000) / 10.0)},
                       {"change", round2(static_cast<double>(h % 600) / 100.0 - 3.0)}});
    }
    return out;
}

}  // namespace

// Fixes the market clock for all later answers; nullopt hands it back to TOVIK_STOCK_CLOCK or the
// system clock. The setting belongs to the process, not to one backend, so a test that sets it
// should clear it again.
void setStockMarketClock(std::optional<QDateTime> now) {
    QMutexLocker lock(&clockMutex());
    fixedClock() = std::move(now);
}

// Read anew for every request by the guard, so changing TOVIK_STOCK_API_KEY takes effect at once
// for routes already registered.
QString stockStandInKey() {
    const QString env = qEnvironmentVariable("TOVIK_STOCK_API_KEY");
    return env.isEmpty() ? QString::fromLatin1(kDefaultKey) : env;
}

// Changes the environment of the whole process, so it has to run before the client code reads
// these variables. Writing the key back makes the default visible to the client as well; the guard
// then reads that same value.
void pointStockAtStandIn(const Backend& backend) {
    qputenv("TOVIK_STOCK_API_URL", backend.url(QStringLiteral("/market-data")).toString().toUtf8());
    qputenv("TOVIK_CRYPTO_LOGO_URL", backend.url(QStringLiteral("/crypto-logos")).toString().toUtf8());
    qputenv("TOVIK_STOCK_API_KEY", stockStandInKey().toUtf8());
}

// Two wrappers carry the common rules: `guarded` adds the key check and the failure scripts, and
// `withTicker` turns the symbol into a ticker or a not-found answer. Both are needed only while
// registering, since the handlers hold copies of the functions passed in.
void registerStockRoutes(Backend& backend) {
    const QString base = QStringLiteral("/market-data");
    const auto guarded = [&backend, base](const char* path,
                                          std::function<BackendResponse(const BackendRequest&)> f) {
        // The handler captures `f` by value because it runs long after this call has returned. The
        // order inside matters: the key is checked first, so a scripted failure is seen only with
        // a valid key, and failures come before the ticker lookup, which could otherwise answer
        // "ERROR" as an unknown symbol.
        backend.route("GET", base + QString::fromLatin1(path), [f](const BackendRequest& r) {
            if (QString::fromUtf8(r.header("x-api-key")) != stockStandInKey())
                return BackendResponse::json({{"message", "Invalid API key"}}, 401);
            // The query wins, and the path parameter is the fallback, so the failing symbols also
            // work on the route that carries the symbol in its path.
            const QString symbol =
                r.query(QStringLiteral("symbol")).value_or(r.params.value(QStringLiteral("symbol")));
            if (auto failure = scriptedFailure(symbol)) return *failure;
            return f(r);
        });
    };
    // Looks at the query parameter only; the route with the symbol in its path does its own
    // lookup. The reference passed on points into the static list and stays valid.
    const auto withTicker = [](std::function<BackendResponse(const Ticker&, const BackendRequest&)> f) {
        return [f](const BackendRequest& r) {
            const Ticker* t = findTicker(param(r, "symbol"));
            return t ? f(*t, r) : notFoundSymbol();
        };
    };

    guarded("/stock/about", withTicker([](const Ticker& t, const BackendRequest& r) {
                // The logo from this very server, as the request reached it.
                const QString logo = QStringLiteral("http://") + QString::fromLatin1(r.header("host")) +
                                     QStringLiteral("/company-logos/") + t.symbol + QStringLiteral(".png");
                // Names under .example are reserved and lead to no real site.
                const QString site = QStringLiteral("https://www.%1.example").arg(t.symbol.toLower());
                // Change and market cap come from quoteOf, so the profile agrees with the quote.
                // Without a Host header no logo address can be formed, and `image` stays empty.
                Json profile = {
                    {"symbol", t.symbol.toStdString()},
                    {"companyName", t.name.toStdString()},
                    {"description", (t.name + QStringLiteral(" operates in the ") + t.industry.toLower() +
                                     QStringLiteral(" industry. It designs, makes and sells its products "
                                                    "and services worldwide through its own channels and "
                                                    "through partners."))
                                        .toStdString()},
                    {"sector", t.sector.toStdString()},
                    {"industry", t.industry.toStdString()},
                    {"ceo", t.ceo.toStdString()},
                    {"website", site.toStdString()},
                    {"exchange", t.exchange.toStdString()},
                    {"price", t.price},
                    {"changePercentage", quoteOf(t)["changePercentage"]},
                    {"marketCap", quoteOf(t)["marketCap"]},
                    {"image", r.header("host").isEmpty() ? std::string() : logo.toStdString()},
                    {"ipoDate", "1996-04-12"},
                    {"fullTimeEmployees", std::to_string(1000 + stableHash(t.symbol) % 150000)},
                    {"country", "US"}};
                return BackendResponse::json({{"data", Json::array({profile})}});
            }));
    guarded(
        "/stock/peer-comparison", withTicker([](const Ticker& t, const BackendRequest&) {
            Json peers = Json::array();
            for (const Ticker& o : tickers()) {
                // Takes the first five others of the same sector in the order of the list. Once
                // five are found the loop runs on without adding anything.
                if (o.sector != t.sector || o.symbol == t.symbol || peers.size() >= 5) continue;
                const Json q = quoteOf(o);
                peers.push_back({{"symbol", o.symbol.toStdString()},
                                 {"companyName", o.name.toStdString()},
                                 {"price", o.price},
                                 {"changesPercentage", q["changePercentage"]},
                                 {"change", q["change"]},
                                 {"pe", q["pe"]},
                                 {"mktCap", q["marketCap"]},
                                 {"roe", round2(static_cast<double>(stableHash(o.symbol) % 400) / 1000.0)}});
            }
            return BackendResponse::json({{"data", peers}});
        }));
    guarded("/stock/chart", withTicker([](const Ticker& t, const BackendRequest& r) {
                return BackendResponse::json(chartOf(t, param(r, "range")));
            }));
    // Ranks all the tickers by the day's percentage and cuts the gainers from the top and the
    // losers from the bottom.
    guarded("/finance/get-dashboard", [](const BackendRequest& r) {
        // A copy, because the shared list is constant and its order decides other answers, such as
        // the earnings days and the search results.
        QList<Ticker> sorted = tickers();
        // The comparison rebuilds both quotes each time. That works because a quote is the same
        // whenever it is made for the same market date.
        std::sort(sorted.begin(), sorted.end(), [](const Ticker& a, const Ticker& b) {
            return quoteOf(a)["changePercentage"].get<double>() >
                   quoteOf(b)["changePercentage"].get<double>();
        });
        Json gainers = Json::array(), losers = Json::array(), news = Json::array();
        for (int i = 0; i < 5 && i < sorted.size(); ++i) {
            gainers.push_back(quoteOf(sorted[i]));
            // Counts from the end, so the biggest fall comes first. With fewer than ten tickers
            // some appear in both lists.
            losers.push_back(quoteOf(sorted[sorted.size() - 1 - i]));
        }
        // Nine items: the first five make the market summary, the rest the trending pictures.
        const QString host = QString::fromLatin1(r.header("host"));
        // Follows the ranking, so the news is about the biggest gainers, dated one to nine hours
        // before the market clock. Items 0 to 4 carry no picture, nor does any item when the Host
        // header is missing.
        for (int i = 0; i < 9 && i < sorted.size(); ++i)
            news.push_back(
                {{"title", (sorted[i].name + QStringLiteral(" shares move on heavy volume")).toStdString()},
                 {"url", "https://news.example/" + sorted[i].symbol.toLower().toStdString()},
                 {"publisher", "Market Wire"},
                 {"image",
                  host.isEmpty() || i < 5
                      ? std::string()
                      : ("http://" + host + "/company-logos/" + sorted[i].symbol + ".png").toStdString()},
                 {"text", "Traders reacted to the latest figures."},
                 {"publishedDate",
                  marketNow().addSecs(-3600 * (i + 1)).toString(Qt::ISODate).toStdString()}});
        return BackendResponse::json(
            {{"data", {{"gainers", gainers}, {"losers", losers}, {"trendingNews", news}}}});
    });
    // The symbol is part of the path here, so the lookup is done by hand instead of through
    // withTicker.
    guarded("/stock/quarterly-financials/:symbol", [](const BackendRequest& r) {
        const Ticker* t = findTicker(r.params.value(QStringLiteral("symbol")));
        return t ? BackendResponse::json(financialsOf(*t)) : notFoundSymbol();
    });
    guarded("/stock/key-financial-ratios", withTicker([](const Ticker& t, const BackendRequest&) {
                // All the ratios but the price-to-earnings one, which comes from the quote, and
                // the net income per share, which uses the quote's price / 25, are remainders of
                // this one hash.
                const quint64 h = stableHash(t.symbol);
                return BackendResponse::json(
                    {{"data", Json::array({{{"priceToEarningsRatio", quoteOf(t)["pe"]},
                                            {"priceToBookRatio", round2(2 + (h % 400) / 10.0)},
                                            {"netIncomePerShare", round2(t.price / 25.0)},
                                            {"bookValuePerShare", round2(t.price / (3 + (h % 40)))},
                                            {"dividendYield", (h % 30) / 1000.0},
                                            {"operatingProfitMargin", round2(0.1 + (h % 25) / 100.0)},
                                            {"netProfitMargin", round2(0.05 + (h % 30) / 100.0)},
                                            {"currentRatio", round2(0.8 + (h % 15) / 10.0)},
                                            {"debtToEquityRatio", round2((h % 25) / 10.0)}}})}});
            }));
    guarded("/stock/analysis/reports", withTicker([](const Ticker& t, const BackendRequest&) {
                Json reports = Json::array();
                for (int i = 0; i < 3; ++i)
                    reports.push_back(
                        {{"title", (t.name + QStringLiteral(": analyst note %1").arg(i + 1)).toStdString()},
                         {"publisher", "Research Desk"},
                         {"url", "https://research.example/" + t.symbol.toLower().toStdString() + "/" +
                                     std::to_string(i + 1)}});
                return BackendResponse::json({{"data", {{"morningstar", reports}}}});
            }));
    guarded(
        "/stock/price-target-consensus", withTicker([](const Ticker& t, const BackendRequest&) {
            // Fixed multiples of the price, so the order low, median, consensus, high holds for
            // every ticker with a positive price: for 100 they are 80, 110, 112 and 135.
            return BackendResponse::json({{"data", Json::array({{{"targetHigh", round2(t.price * 1.35)},
                                                                 {"targetLow", round2(t.price * 0.8)},
                                                                 {"targetConsensus", round2(t.price * 1.12)},
                                                                 {"targetMedian", round2(t.price * 1.1)},
                                                                 {"currentPrice", t.price}}})}});
        }));
    // Missing or unreadable dates, `from` after `to`, or a start more than 800 days before the
    // last trading day all give an empty table rather than an error. The limit bounds the number
    // of closes generated for one request.
    guarded("/stock/historical/table", withTicker([](const Ticker& t, const BackendRequest& r) {
                const QDate from = QDate::fromString(param(r, "from"), Qt::ISODate);
                const QDate to = QDate::fromString(param(r, "to"), Qt::ISODate);
                Json rows = Json::array();
                const QDate last = lastTradingDay();
                if (from.isValid() && to.isValid() && from <= to && from.daysTo(last) <= 800) {
                    // The closes from the day before `from` (each row opens at the close before it).
                    int count = 2;
                    // The initial 2 stands for the last trading day and the close before `from`;
                    // the loop adds the trading days in between. With `from` on a Monday and the
                    // last day on Wednesday, Monday and Tuesday make it 4: Friday, Monday,
                    // Tuesday, Wednesday.
                    for (QDate d = from; d < last; d = d.addDays(1))
                        if (tradingDay(d)) ++count;
                    const auto closes = dailyCloses(t, count);
                    // Starts at 1 because the oldest close serves only as the opening price of the
                    // row after it.
                    for (int i = 1; i < closes.size(); ++i) {
                        const auto& [d, close] = closes[i];
                        // The closes always run up to the last trading day, so the ones after `to`
                        // are dropped here. A `from` later than that day leaves no rows at all.
                        if (d < from || d > to) continue;
                        const double prev = closes[i - 1].second;
                        // High and low are set 0.6 percent outside the open and the close, so they
                        // enclose both. Opening at 100 and closing at 102 gives a high of 102.61,
                        // a low of 99.4 and a change of 2 percent.
                        rows.push_back(
                            {{"date", d.toString(Qt::ISODate).toStdString()},
                             {"open", prev},
                             {"high", round2(std::max(prev, close) * 1.006)},
                             {"low", round2(std::min(prev, close) * 0.994)},
                             {"close", close},
                             {"volume", static_cast<qint64>(
                                            2000000 + (stableHash(t.symbol + d.toString()) % 40000000))},
                             {"changePercent", round2((close - prev) / prev * 100.0)}});
                    }
                }
                // The closes come oldest first; the table is sent newest first.
                std::reverse(rows.begin(), rows.end());
                return BackendResponse::json({{"data", {{"rows", rows}}}});
            }));
    guarded("/stock/predictions", withTicker([](const Ticker& t, const BackendRequest& r) {
                return BackendResponse::json(
                    {{"data", {{"scenarios", predictionsFor(t.symbol, param(r, "limit").toInt())}}}});
            }));
    // Each chamber is generated under its own seed, with three rows for one and four for the
    // other.
    guarded("/stock/holders/politicians", withTicker([](const Ticker& t, const BackendRequest&) {
                return BackendResponse::json(
                    {{"data", {{"senate", tradesOf(t, 3, "senate")}, {"house", tradesOf(t, 4, "house")}}}});
            }));
    guarded("/market/earnings-calendar", [](const BackendRequest& r) {
        const QDate from = QDate::fromString(param(r, "from"), Qt::ISODate);
        const QDate to = QDate::fromString(param(r, "to"), Qt::ISODate);
        const QString only = param(r, "symbol");
        Json items = Json::array();
        // A reversed range passes this test, but the loop below then finds no date that fits, so
        // it ends as an empty list like an unreadable one.
        if (from.isValid() && to.isValid() && from.daysTo(to) <= 400) {
            // Quarters of 91 days from 2000-01-01; two tickers in five report on the season's big
            // day (day 25 of the quarter, a few pages of them), the others spread over the next weeks.
            const QDate base(2000, 1, 1);
            for (qsizetype i = 0; i < tickers().size(); ++i) {
                const Ticker& t = tickers()[i];
                if (!only.isEmpty() && t.symbol.compare(only, Qt::CaseInsensitive) != 0) continue;
                // The position in the list decides who reports on the big day, so reordering
                // tickers.json moves earnings dates. The others fall on days 26 to 55 of the
                // quarter, picked by the hash.
                const int offset = i % 5 < 2 ? 25 : 26 + static_cast<int>(stableHash(t.symbol) % 30);
                // Jumps near `from` instead of stepping from the year 2000. For 2000-07-01, day
                // 182, and offset 25: (182 - 25) / 91 = 1, so the loop starts at day 116, 26
                // April, skips it as too early and goes on to day 207, 26 July. A `from` before
                // the base starts at quarter 0.
                const qint64 quarters = std::max<qint64>(0, (base.daysTo(from) - offset) / 91);
                for (QDate d = base.addDays(offset + quarters * 91); d <= to; d = d.addDays(91)) {
                    if (d < from) continue;
                    // A report dated on the clock's own day still counts as to come, so its actual
                    // figures are null. Past ones beat the estimate by 4 percent in earnings and
                    // 2.5 percent in revenue.
                    const bool past = d < marketNow().date();
                    const double est = round2(t.price / 100.0);
                    items.push_back({{"symbol", t.symbol.toStdString()},
                                     {"date", d.toString(Qt::ISODate).toStdString()},
                                     {"epsEstimated", est},
                                     {"epsActual", past ? Json(round2(est * 1.04)) : Json()},
                                     {"revenueEstimated", std::round(t.price * 4e8)},
                                     {"revenueActual", past ? Json(std::round(t.price * 4.1e8)) : Json()}});
                }
            }
        }
        // For a single symbol the dates were added in rising order, so this puts the newest first.
        // Without a symbol the items stay grouped by ticker, not sorted by date.
        if (!only.isEmpty()) std::reverse(items.begin(), items.end());
        return BackendResponse::json({{"data", items}});
    });
    guarded("/finance/predictions", [](const BackendRequest& r) {
        return BackendResponse::json(
            {{"data", predictionsFor(param(r, "sector"), param(r, "limit").toInt())}});
    });
    // One row per ticker, taken from the same seed as the holders route, so each equals the first
    // "house" trade shown there. The chamber fields are fixed to match that argument.
    guarded("/politicians/all-trading", [](const BackendRequest&) {
        Json all = Json::array();
        for (const Ticker& t : tickers())
            for (const Json& trade : tradesOf(t, 1, "house"))
                all.push_back({{"name", trade["firstName"].get<std::string>() + " " +
                                            trade["lastName"].get<std::string>()},
                               {"symbol", trade["symbol"]},
                               {"transactionType", trade["type"]},
                               {"amount", trade["amount"]},
                               {"office", "House"},
                               {"district", trade["district"]},
                               {"assetDescription", trade["assetDescription"]},
                               {"type", trade["type"]},
                               {"disclosureDate", trade["disclosureDate"]},
                               {"transactionDate", trade["transactionDate"]},
                               {"chamber", "House"},
                               {"owner", "Self"}});
        return BackendResponse::json({{"data", all}});
    });
    // The category is compared exactly, case included; any other value, or none, gets the quotes
    // of the first eight tickers in the list.
    guarded("/market/commongetquote", [](const BackendRequest& r) {
        if (param(r, "category") == u"Ussummary")
            return BackendResponse::json({{"data",
                                           {{"sentiment", "Greed"},
                                            {"market", "US"},
                                            {"datetime", marketNow().toString(Qt::ISODate).toStdString()}}}});
        Json quotes = Json::array();
        for (int i = 0; i < 8 && i < tickers().size(); ++i) quotes.push_back(quoteOf(tickers()[i]));
        return BackendResponse::json({{"data", quotes}});
    });
    guarded("/market/get-fxdincome", [](const BackendRequest&) {
        return BackendResponse::json({{"data", sectorRows({"US 2Y Treasury", "US 10Y Treasury",
                                                           "US 30Y Treasury", "Corporate Bonds"})}});
    });
    guarded("/market/get-equity", [](const BackendRequest&) {
        // Collects each sector once, in the order in which the list first names it.
        QStringList sectors;
        for (const Ticker& t : tickers())
            if (!sectors.contains(t.sector)) sectors.append(t.sector);
        return BackendResponse::json({{"data", sectorRows(sectors)}});
    });
    guarded("/crypto/mobile/cryptolist", [](const BackendRequest&) {
        return BackendResponse::json({{"data", cryptoList(8)}});
    });
    guarded("/crypto/mobile/top4crypto", [](const BackendRequest&) {
        return BackendResponse::json({{"data", cryptoList(4)}});
    });
    guarded("/market/get-heatmap", [](const BackendRequest&) {
        Json sectors = Json::array();
        QStringList names;
        for (const Ticker& t : tickers())
            if (!names.contains(t.sector)) names.append(t.sector);
        // The names come from the tickers themselves, so every sector has at least one stock and
        // the average below never divides by zero. It is a plain mean without weights: +1.2 and
        // -0.4 make 0.4.
        for (const QString& n : names) {
            Json stocks = Json::array();
            double sum = 0;
            for (const Ticker& t : tickers())
                if (t.sector == n) {
                    const Json q = quoteOf(t);
                    sum += q["changePercentage"].get<double>();
                    stocks.push_back(q);
                }
            sectors.push_back({{"sector", n.toStdString()},
                               {"avgStockChange", round2(sum / stocks.size())},
                               {"stocks", stocks}});
        }
        return BackendResponse::json({{"data", sectors}});
    });
    // Answers wait a little, so that a person typing quickly overlaps searches.
    guarded("/stock/ticker-search", [](const BackendRequest& r) {
        const QString q = param(r, "q").trimmed();
        // A missing or unreadable `n` becomes 0 and is raised to 1, so such a search returns at
        // most one hit.
        const int limit = std::clamp(param(r, "n").toInt(), 1, 50);
        Json results = Json::array();
        for (const Ticker& t : tickers()) {
            if (static_cast<int>(results.size()) >= limit) break;
            // A blank query gives an empty list. Without this check it would match everything,
            // since every string starts with the empty string.
            if (q.isEmpty()) break;
            // The symbol has to begin with the text, while the name may contain it anywhere. Hits
            // keep the order of the list, with no ranking of symbol matches above name matches.
            if (t.symbol.startsWith(q, Qt::CaseInsensitive) || t.name.contains(q, Qt::CaseInsensitive))
                results.push_back({{"symbol", t.symbol.toStdString()},
                                   {"name", t.name.toStdString()},
                                   {"exchange", t.exchange.toStdString()}});
        }
        return BackendResponse::json({{"status", "success"}, {"results", results}}).afterDelay(250);
    });

    // Both logo routes are registered without `guarded`, so pictures load without the key header
    // and the failure scripts do not touch them. The name is not looked up, so any name gets a
    // picture.
    backend.route("GET", QStringLiteral("/company-logos/:file"), [](const BackendRequest& r) {
        QString file = r.params.value(QStringLiteral("file"));
        // Chops nothing when the ending is absent, so the name works with or without ".png".
        file.chop(file.endsWith(QStringLiteral(".png")) ? 4 : 0);
        // Upper case makes the colour independent of how the symbol was written. The prefix keeps
        // this seed apart from the crypto one, which is the bare name in lower case.
        return BackendResponse::bytes(logoPng(QStringLiteral("company|") + file.toUpper()), "image/png");
    });
    backend.route("GET", QStringLiteral("/crypto-logos/crypto/:file"), [](const BackendRequest& r) {
        return BackendResponse::bytes(logoPng(r.params.value(QStringLiteral("file")).toLower()), "image/png");
    });
}

}  // namespace tovik::backend
