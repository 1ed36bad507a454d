// The data source and repository against the loopback stand-in of the market-data API: what goes
// out (path, query order, headers), what comes back, and how every failure reads.
#include "core/network/api_client.h"
#include "features/gpt_stock/data/gpt_stock_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_stock;
using backend::Backend;
using backend::BackendResponse;

namespace {

// Joins a real client, data source and repository to a loopback server, so the tests can check
// both the bytes that went out and the entities or failures that came back.
struct RemoteFixture : ::testing::Test {
    Backend server;
    std::shared_ptr<core::ApiClient> client;
    StockApiSettings settings;
    std::shared_ptr<GptStockRemoteDataSourceImpl> source;
    std::shared_ptr<GptStockRepoImpl> repo;

    void SetUp() override {
        backend::setStockMarketClock(QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
        backend::registerStockRoutes(server);
        // The server must be listening before its base address is read for the settings below. A
        // fatal failure in SetUp also makes GoogleTest skip the test body.
        ASSERT_NE(server.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:9/"));  // the main API: never reached here
        client = std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o), nullptr);
        settings.baseUrl = server.baseUrl().toString() + QStringLiteral("market-data");
        settings.apiKey = backend::stockStandInKey();
        settings.cryptoLogoUrl = server.baseUrl().toString() + QStringLiteral("crypto-logos");
        rebuild();
    }
    void TearDown() override { backend::setStockMarketClock(std::nullopt); }
    // Makes the data source and the repository anew around the same client. A test that changes
    // settings must call this before its next request for the change to count.
    void rebuild() {
        source = std::make_shared<GptStockRemoteDataSourceImpl>(client, settings);
        repo = std::make_shared<GptStockRepoImpl>(source);
    }
    // Runs the task to its end and gives the failure's message, or a marker text if it succeeded.
    // Just GptStockFailure is caught; another exception, such as a cancellation, leaves this
    // function and fails the test.
    template <typename T>
    QString failureOf(QCoro::Task<T> task) {
        try {
            tovik::test::runSync(std::move(task));
        } catch (const GptStockFailure& f) {
            return f.message();
        }
        return QStringLiteral("<no failure>");
    }
    QByteArray lastTarget() { return server.request(server.requestCount() - 1).target; }
};

}  // namespace

TEST_F(RemoteFixture, EveryPathWithItsQueryInOrderAndOnlyTheKey) {
    const QDate today = QDate::currentDate();
    const QString from60 = today.addDays(-60).toString("yyyy-MM-dd"), to = today.toString("yyyy-MM-dd");
    const QString yearStart = QString::number(today.year()) + "-01-01";
    // Targets are listed in the order they must go out, and calls that need two requests list
    // both. The search text a&n=1 has to be escaped, or its tail would read as a second n
    // parameter.
    const struct {
        std::function<void()> call;
        QStringList targets;
    } cases[] = {
        {[&] { tovik::test::runSync(repo->profile("AAPL")); }, {"/market-data/stock/about?symbol=AAPL"}},
        {[&] { tovik::test::runSync(repo->peers("AAPL")); },
         {"/market-data/stock/peer-comparison?symbol=AAPL"}},
        {[&] { tovik::test::runSync(repo->chart("5D", "AAPL")); },
         {"/market-data/stock/chart?symbol=AAPL&range=5D"}},
        {[&] { tovik::test::runSync(repo->movers()); }, {"/market-data/finance/get-dashboard"}},
        {[&] { tovik::test::runSync(repo->financials("BRK.B")); },
         {"/market-data/stock/quarterly-financials/BRK.B",
          "/market-data/stock/key-financial-ratios?symbol=BRK.B"}},
        {[&] { tovik::test::runSync(repo->analysis("AAPL")); },
         {"/market-data/stock/analysis/reports?symbol=AAPL&limit=10",
          "/market-data/stock/price-target-consensus?symbol=AAPL"}},
        {[&] { tovik::test::runSync(repo->historical("AAPL")); },
         {"/market-data/stock/historical/table?symbol=AAPL&range=1M&limit=120&from=" + from60 + "&to=" + to}},
        {[&] { tovik::test::runSync(repo->symbolPredictions("AAPL")); },
         {"/market-data/stock/predictions?symbol=AAPL&limit=4"}},
        {[&] { tovik::test::runSync(repo->holders("AAPL")); },
         {"/market-data/stock/holders/politicians?symbol=AAPL&limit=10"}},
        {[&] { tovik::test::runSync(repo->symbolEarnings("AAPL")); },
         {"/market-data/market/earnings-calendar?from=" + yearStart + "&to=" + to + "&symbol=AAPL"}},
        {[&] { tovik::test::runSync(repo->earnings("2026-03-10")); },
         {"/market-data/market/earnings-calendar?from=2026-03-10&to=2026-03-10"}},
        {[&] { tovik::test::runSync(repo->predictions(2, "Finance")); },
         {"/market-data/finance/predictions?sector=Finance&limit=2"}},
        {[&] { tovik::test::runSync(repo->politicianTrades()); }, {"/market-data/politicians/all-trading"}},
        {[&] { tovik::test::runSync(repo->marketSentiment()); },
         {"/market-data/market/commongetquote?category=Ussummary"}},
        {[&] { tovik::test::runSync(repo->marketQuotes()); },
         {"/market-data/market/commongetquote?category=Finance"}},
        {[&] { tovik::test::runSync(repo->fixedIncome()); }, {"/market-data/market/get-fxdincome"}},
        {[&] { tovik::test::runSync(repo->equitySectors()); }, {"/market-data/market/get-equity"}},
        {[&] { tovik::test::runSync(repo->cryptoList()); }, {"/market-data/crypto/mobile/cryptolist"}},
        {[&] { tovik::test::runSync(repo->topCrypto()); }, {"/market-data/crypto/mobile/top4crypto"}},
        {[&] { tovik::test::runSync(repo->heatmap()); }, {"/market-data/market/get-heatmap"}},
        {[&] { tovik::test::runSync(repo->searchTickers("a&n=1", core::RequestCancel())); },
         {"/market-data/stock/ticker-search?q=a%26n%3D1&n=25"}},
    };
    for (const auto& c : cases) {
        const int before = server.requestCount();
        c.call();
        // Comparing the count first catches extra requests as well as missing ones, and keeps the
        // indexed reads below within the recorded requests.
        ASSERT_EQ(server.requestCount() - before, c.targets.size()) << c.targets.first().toStdString();
        for (int i = 0; i < c.targets.size(); ++i) {
            const auto r = server.request(before + i);
            EXPECT_EQ(QString::fromLatin1(r.target), c.targets[i]);
            EXPECT_EQ(QString::fromLatin1(r.header("x-api-key")), backend::stockStandInKey());
            // The market-data API gets its own key and nothing of the user's login, though the
            // requests go through the app's general client.
            for (const char* login : {"Authorization", "X-Refresh-Token", "Cookie"})
                EXPECT_FALSE(r.hasHeader(login)) << login;
        }
    }
}

TEST_F(RemoteFixture, AnswersReadIntoEntities) {
    const StockProfile p = tovik::test::runSync(repo->profile("AAPL"));
    EXPECT_EQ(p.companyName, "Apple Inc.");
    const StockChart c = tovik::test::runSync(repo->chart("1M", "AAPL"));
    EXPECT_EQ(c.values.size(), 22);
    EXPECT_EQ(c.labels.last(), "Mar 10, 26");
    EXPECT_EQ(c.price, 227.5);
    const QList<StockSearchResult> found =
        tovik::test::runSync(repo->searchTickers("app", core::RequestCancel()));
    EXPECT_EQ(found.first(), (StockSearchResult{"AAPL", "Apple Inc.", "NASDAQ"}));
    // The request covers the year so far, but the result is held to four entries at most.
    EXPECT_LE(tovik::test::runSync(repo->symbolEarnings("AAPL")).size(), 4);
    const QList<CryptoQuote> crypto = tovik::test::runSync(repo->topCrypto());
    ASSERT_EQ(crypto.size(), 4);
    // Logo addresses start from their own setting, not from the market-data address.
    EXPECT_TRUE(crypto.first().imageUrl.startsWith(settings.cryptoLogoUrl + "/crypto/btc?"));
    const StockFinancials f = tovik::test::runSync(repo->financials("MSFT"));
    EXPECT_EQ(f.periods.size(), 8);
    EXPECT_EQ(f.ratios.size(), 4);
}

// A successful status isn't enough: a list, a bare text, a number or an empty body reads as an
// unexpected response. For an error status the message in the body is used, and without one the
// status number goes into a general text, as with 502.
TEST_F(RemoteFixture, FailuresReadAsTheirMessages) {
    const struct {
        BackendResponse answer;
        const char* message;
    } cases[] = {
        {BackendResponse::json(Json::array({1, 2})), "Unexpected stock response."},
        {BackendResponse::json(Json("bare text")), "Unexpected stock response."},
        {BackendResponse::json(Json(5)), "Unexpected stock response."},
        {BackendResponse::text("", 200), "Unexpected stock response."},
        {BackendResponse::json({{"message", "Symbol is required"}}, 400), "Symbol is required"},
        {BackendResponse::text("oops", 502), "Server error occurred (502)"},
    };
    for (const auto& c : cases) {
        // Each queued answer is meant for the one request that follows, so a row queues its own
        // just before the call.
        server.enqueue("GET", "/market-data/stock/about", c.answer);
        EXPECT_EQ(failureOf(repo->profile("AAPL")), c.message) << c.message;
    }
    // A 401 from the market-data API is a failure like any other; nobody is signed out by it.
    settings.apiKey = QStringLiteral("ffffffffffffffffffffffffffffffffffffffff");
    rebuild();
    // The wrong key is refused by the regular route, with nothing queued. The message is the
    // exception's own text, passed on unchanged.
    EXPECT_EQ(failureOf(repo->peers("AAPL")),
              "UnauthorizedException(message: Session expired or unauthorized. Please log in again.)");
}

// The two requests of financials run one after the other, not together. When the quarterly answer
// fails, its message is reported and the ratios are never asked for, hence one request and not
// two.
TEST_F(RemoteFixture, RatiosOnlyAfterTheQuarterlyAnswer) {
    server.enqueue("GET", "/market-data/stock/quarterly-financials/AAPL",
                   BackendResponse::json({{"message", "Quarterly data unavailable"}}, 500));
    const int before = server.requestCount();
    EXPECT_EQ(failureOf(repo->financials("AAPL")), "Quarterly data unavailable");
    EXPECT_EQ(server.requestCount() - before, 1);
}

TEST_F(RemoteFixture, SearchStatusAndCancellation) {
    // The answer arrives with a good HTTP status and even a row, yet the status text inside it
    // makes the search fail.
    server.enqueue(
        "GET", "/market-data/stock/ticker-search",
        BackendResponse::json({{"status", "error"}, {"results", Json::array({{{"symbol", "A"}}})}}));
    EXPECT_EQ(failureOf(repo->searchTickers("a", core::RequestCancel())), "Stock search failed.");
    // Without a status field the rows are taken as a success.
    server.enqueue("GET", "/market-data/stock/ticker-search",
                   BackendResponse::json({{"results", Json::array({{{"symbol", "A"}}})}}));
    EXPECT_EQ(tovik::test::runSync(repo->searchTickers("a", core::RequestCancel())).size(), 1);

    // The search gets this cancel object, which is then cancelled before runSync waits for the
    // task. A cancellation must come out as its own exception and not as a GptStockFailure, so
    // that callers can tell it from an error; failureOf would not catch it.
    core::RequestCancel cancel;
    auto task = repo->searchTickers("app", cancel);
    cancel.cancel();
    EXPECT_THROW(tovik::test::runSync(std::move(task)), core::RequestCancelledException);
}

// The symbol is part of the path for quarterly financials, so its special characters must not
// change which path is asked for.
TEST_F(RemoteFixture, HostileSymbolsStayOneSegmentAndDeepAnswersFailCleanly) {
    for (const char* symbol : {"a/b", "x?y#z"}) {
        const int before = server.requestCount();
        // Whether the call succeeds doesn't matter here; what counts is the first request it sent.
        failureOf(repo->financials(symbol));
        ASSERT_GT(server.requestCount(), before);
        const QByteArray raw = server.request(before).rawPath;
        EXPECT_TRUE(raw.startsWith("/market-data/stock/quarterly-financials/")) << raw.constData();
        // Three slashes lead the fixed parts and the fourth leads the symbol. An unescaped a/b
        // would make five.
        EXPECT_EQ(raw.count('/'), 4) << raw.constData();
        // An unescaped question mark in x?y#z would move the rest of the symbol into the query.
        EXPECT_TRUE(server.request(before).rawQuery.isEmpty()) << raw.constData();
    }
    // Escaping can't protect these two: a dot is an ordinary character in a URL, and a segment of
    // one or two dots means this or the parent level. They are refused before a request goes out.
    for (const char* symbol : {".", ".."}) {
        const int before = server.requestCount();
        EXPECT_EQ(failureOf(repo->financials(symbol)), "Invalid stock symbol.");
        EXPECT_EQ(server.requestCount(), before);
    }
    // Ten thousand nested lists must end in an ordinary failure and not exhaust the stack; which
    // message it carries is left open.
    const QByteArray deep = QByteArray(10000, '[') + QByteArray(10000, ']');
    server.enqueue("GET", "/market-data/stock/about", BackendResponse::bytes(deep, "application/json"));
    EXPECT_NE(failureOf(repo->profile("AAPL")), "<no failure>");
    // Both odd numbers are valid JSON texts, so the answer as a whole is read. The value "NaN" is
    // skipped, and the price, too large for a double, is absent and not infinite.
    server.enqueue("GET", "/market-data/stock/chart",
                   BackendResponse::bytes(R"({"data":{"values":[1,"NaN",2],"priceInfo":{"price":"1e400"}}})",
                                          "application/json"));
    const StockChart c = tovik::test::runSync(repo->chart("1D", "AAPL"));
    EXPECT_EQ(c.values, (QList<double>{1, 2}));
    EXPECT_EQ(c.price, std::nullopt);
}

TEST_F(RemoteFixture, NothingGoesOutUnconfigured) {
    // Each row spoils one setting and leaves the other good. The last key has a line break that
    // would otherwise start a header of its own.
    const struct {
        QString url, key;
    } cases[] = {
        {"", backend::stockStandInKey()},
        {settings.baseUrl, ""},
        {"http://example.com/market-data", backend::stockStandInKey()},  // plain http off this machine
        {"ftp://127.0.0.1/x", backend::stockStandInKey()},
        {settings.baseUrl, "key\r\nX-Other: 1"},
    };
    const int before = server.requestCount();
    for (const auto& c : cases) {
        // The rows hold their own copies of the texts, so overwriting the settings here leaves the
        // good address in the later rows intact.
        settings.baseUrl = c.url;
        settings.apiKey = c.key;
        rebuild();
        EXPECT_EQ(failureOf(repo->heatmap()), "Market data is not configured.") << c.url.toStdString();
    }
    // Compared once after the loop, so a request sent by any of the rows would show.
    EXPECT_EQ(server.requestCount(), before);
    // Another host is accepted over https; the plain http row above is refused.
    EXPECT_TRUE(StockApiSettings::isUsableOrigin("https://api.example.com"));
}

TEST_F(RemoteFixture, OneCloseForEachSymbolAndDay) {
    backend::setStockMarketClock(std::nullopt);  // the historical rows are asked for up to today
    const StockProfile aapl = tovik::test::runSync(repo->profile("AAPL"));
    const StockChart day = tovik::test::runSync(repo->chart("1D", "AAPL"));
    const QList<HistoricalRow> rows = tovik::test::runSync(repo->historical("AAPL"));
    ASSERT_GE(rows.size(), 2);
    // The newest row is the last trading day (its close the price), the one before it the previous close.
    EXPECT_EQ(rows[0].close, aapl.price);
    EXPECT_EQ(rows[1].close, day.previousClose);
    EXPECT_EQ(rows[0].open, day.previousClose);
    EXPECT_EQ(day.values.first(), *day.previousClose);
    // The symbol page's change (the 1D chart's) is the heat map's and the profile's.
    const QList<HeatmapSector> heatmap = tovik::test::runSync(repo->heatmap());
    for (const char* symbol : {"AMD", "AAPL"}) {
        // Starts empty for each symbol, so a symbol that is not in any sector is caught by the
        // assertion and not compared with the previous symbol's change.
        StockNum tile;
        for (const HeatmapSector& s : heatmap)
            for (const StockQuote& q : s.stocks)
                if (q.symbol == symbol) tile = q.changePercentage;
        ASSERT_TRUE(tile) << symbol;
        EXPECT_EQ(tovik::test::runSync(repo->chart("1D", symbol)).changePercentage, tile) << symbol;
        EXPECT_EQ(tovik::test::runSync(repo->profile(symbol)).changePercentage, tile) << symbol;
    }
    // A month of closes ends on the same rows.
    const StockChart month = tovik::test::runSync(repo->chart("1M", "AAPL"));
    ASSERT_GE(month.values.size(), 2);
    // The chart runs from old to new while the rows run from new to old, so the last value belongs
    // to row 0 and the one before it to row 1.
    EXPECT_EQ(month.values.last(), *rows[0].close);
    EXPECT_EQ(month.values[month.values.size() - 2], *rows[1].close);
}

TEST_F(RemoteFixture, TheStandInsFailureScripts) {
    const struct {
        const char* symbol;
        const char* message;  // empty: any failure
    } cases[] = {{"ERROR", "Internal server error"}, {"GARBLED", ""}, {"CUTOFF", ""}};
    for (const auto& c : cases) {
        const QString profile = failureOf(repo->profile(c.symbol));
        const QString history = failureOf(repo->historical(c.symbol));
        EXPECT_NE(profile, "<no failure>") << c.symbol;
        EXPECT_NE(history, "<no failure>") << c.symbol;
        if (*c.message) {
            EXPECT_EQ(profile, c.message);
        }
    }
    // The same for every path, the market home's included.
    qputenv("TOVIK_STOCK_FAILURE", "cut");
    EXPECT_NE(failureOf(repo->heatmap()), "<no failure>");
    qputenv("TOVIK_STOCK_FAILURE", "malformed");
    EXPECT_NE(failureOf(repo->marketQuotes()), "<no failure>");
    // The variable belongs to the whole process and would spoil later tests if it stayed set.
    // EXPECT checks carry on after a mismatch, so they don't skip this line as an ASSERT could.
    // The call after it shows that normal answers are back.
    qunsetenv("TOVIK_STOCK_FAILURE");
    EXPECT_FALSE(tovik::test::runSync(repo->heatmap()).isEmpty());
}
