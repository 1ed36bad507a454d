// The long answers (trades, price table, heat map) are read straight from their bytes. Whatever the
// bytes, the data source must give what decoding them as JSON and running the parser gives: the
// same entities, or the same failure. Each case also says whether the byte reader takes it itself,
// so that the common shapes are known to stay on the fast path.
#include "core/network/api_client.h"
#include "features/gpt_stock/data/gpt_stock_answer_reader.h"
#include "features/gpt_stock/data/gpt_stock_parsers.h"
#include "features/gpt_stock/data/gpt_stock_remote_data_source.h"
#include "platform/json/json.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::gpt_stock;
using backend::Backend;
using backend::BackendResponse;

namespace {

// What the byte reader must do with an answer: with bytes it returns entities, with decoder it
// returns nullopt and leaves the answer to the JSON way, with either this goes unchecked. The two
// outcomes are compared in all three cases, and decoder does not say that the answer fails.
enum class Path { bytes, decoder, either };

struct Case {
    const char* what;
    QByteArray answer;
    Path path;
};

// An outcome as text: the entities' count and equality are checked apart; failures by their text.
template <typename T>
struct Outcome {
    std::optional<T> value;
    QString failure;
};

// Turns an ApiException into text, so that two failures can be compared as values. Any other
// exception passes through and fails the test.
template <typename T>
Outcome<T> outcomeOf(QCoro::Task<T> task) {
    try {
        return {tovik::test::runSync(std::move(task)), QString()};
    } catch (const core::ApiException& e) {
        return {std::nullopt, e.toString()};
    }
}

struct ReaderFixture : ::testing::Test {
    Backend server;
    std::shared_ptr<core::ApiClient> client;
    StockApiSettings settings;
    std::shared_ptr<GptStockRemoteDataSourceImpl> source;

    void SetUp() override {
        backend::setStockMarketClock(QDateTime(QDate(2026, 3, 10), QTime(15, 0)));
        backend::registerStockRoutes(server);
        // Must come before server.baseUrl() is read below, since listening settles the port.
        ASSERT_NE(server.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        client = std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o), nullptr);
        // Joined without a slash, so server.baseUrl() has to end in one. The result must match the
        // "/market-data" + path under which check queues its answers.
        settings.baseUrl = server.baseUrl().toString() + QStringLiteral("market-data");
        settings.apiKey = backend::stockStandInKey();
        source = std::make_shared<GptStockRemoteDataSourceImpl>(client, settings);
    }
    // The clock is set through a free function and outlives the fixture, so it is given back for
    // later tests in this process.
    void TearDown() override { backend::setStockMarketClock(std::nullopt); }

    core::GetOptions keyed() const {
        core::GetOptions options;
        options.authenticated = false;
        options.headers.set("x-api-key", settings.apiKey.toLatin1());
        return options;
    }
    // The stand-in's own answer, as sent.
    QByteArray standIn(const QString& pathAndQuery) {
        return tovik::test::runSync(client->getBytes(settings.baseUrl + pathAndQuery, keyed()));
    }
    // The same answer the decoded way: the client's JSON get, the object check, the parser.
    template <typename T, typename Parser>
    QCoro::Task<T> decoded(QString path, Parser parser) {
        // An exception from the request passes through to outcomeOf. The wording of the one thrown
        // below matters too, as check compares failures by their text.
        const Json answer = co_await client->get(settings.baseUrl + path, keyed());
        if (!answer.is_object()) throw core::ServerException(QStringLiteral("Unexpected stock response."));
        co_return parser(answer);
    }

    // Each answer through the data source and through the decoded way, served twice by the stand-in.
    template <typename T, typename Bytes, typename Parser, typename Call>
    void check(const QString& path, const std::vector<Case>& cases, Bytes bytes, Parser parser, Call call) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Called directly, apart from the data source, because the final entities would not
            // show which way was taken. The view borrows c.answer, which lives through the loop.
            const std::optional<T> fast =
                bytes(std::string_view(c.answer.constData(), size_t(c.answer.size())));
            if (c.path != Path::either) {
                EXPECT_EQ(fast.has_value(), c.path == Path::bytes)
                    << "taken by the byte reader: " << fast.has_value();
            }
            // One answer for call() and one for decoded(), each expected to make a single request.
            // If either asked more or less often, later cases would be compared on the wrong
            // bytes.
            for (int i = 0; i < 2; ++i)
                server.enqueue("GET", "/market-data" + path,
                               BackendResponse::bytes(c.answer, "application/json"));
            const Outcome<T> ours = outcomeOf(call());
            const Outcome<T> reference = outcomeOf(decoded<T>(path, parser));
            EXPECT_EQ(ours.failure, reference.failure);
            // Fatal because the lines below dereference both values; the remaining cases are then
            // not tried.
            ASSERT_EQ(ours.value.has_value(), reference.value.has_value());
            if (ours.value) {
                EXPECT_EQ(ours.value->size(), reference.value->size());
                EXPECT_TRUE(*ours.value == *reference.value);
                // The data source could be right through the decoder alone, so the byte reader's
                // own entities are held to the parser's as well.
                if (fast) {
                    EXPECT_TRUE(*fast == *reference.value);
                }
            }
        }
    }
};

// Well-formed nested arrays: deep(2) is [[]]. A refusal then comes from the depth and not from bad
// syntax.
QByteArray deep(int n) {
    return QByteArray(n, '[') + QByteArray(n, ']');
}

// The cases every answer shares: what is not an object, cut short, not JSON or not UTF-8.
std::vector<Case> sharedCases(const QByteArray& good) {
    // The answer passed in must end with its closing brace: after a trailing line break, dropping
    // one byte would still leave a whole object. Depths 60 and 10,000 put the byte reader's
    // nesting limit somewhere between them. Data of the wrong kind is still taken by the byte
    // reader, while a syntax error is handed on even under the unknown key x, so skipped values
    // have to be checked too.
    return {
        {"cut in half", good.left(good.size() / 2), Path::decoder},
        {"one byte short", good.chopped(1), Path::decoder},
        {"an array", "[1,2]", Path::decoder},
        {"a bare string", "\"bare text\"", Path::decoder},
        {"bare text", "bare text", Path::decoder},
        {"empty", "", Path::decoder},
        {"white space", " \n ", Path::decoder},
        {"something after the object", "{\"data\":[]} x", Path::decoder},
        {"a byte order mark", "\xEF\xBB\xBF{\"data\":[]}", Path::decoder},
        {"10,000 deep", "{\"x\":" + deep(10000) + ",\"data\":[]}", Path::decoder},
        {"60 deep elsewhere", "{\"x\":" + deep(60) + ",\"data\":[]}", Path::bytes},
        {"empty object", "{}", Path::bytes},
        {"data null", "{\"data\":null}", Path::bytes},
        {"data a string", "{\"data\":\"x\"}", Path::bytes},
        {"data a number", "{\"data\":5}", Path::bytes},
        {"a lone surrogate in an unknown key", "{\"\\ud800\":1,\"data\":[]}", Path::decoder},
        {"a raw control character", "{\"x\":\"a\tb\",\"data\":[]}", Path::decoder},
        {"1e400 elsewhere", "{\"x\":1e400,\"data\":[]}", Path::decoder},
        {"a bad literal", "{\"x\":nul,\"data\":[]}", Path::decoder},
        {"a leading zero", "{\"x\":01,\"data\":[]}", Path::decoder},
        {"a trailing comma", "{\"data\":[],}", Path::decoder},
    };
}

// Longer than what the client decodes on the window's thread: read on a worker.
QByteArray longTrades() {
    QByteArray out = "{\"data\":[";
    // 600 entries of 99 bytes make about 60,000 bytes. i % 9 keeps the day at one digit after the
    // fixed 0: i = 8 gives 2024-01-09, i = 9 gives 2024-01-01 again.
    for (int i = 0; i < 600; ++i)
        out += (i ? "," : "") +
               QByteArray(R"({"name":" Dan Crenshaw ","symbol":"XOM","transactionDate":"2024-01-0)") +
               QByteArray::number(1 + i % 9) + R"(","amount":"$1,001 - $15,000"})";
    return out + "]}";
}

}  // namespace

TEST_F(ReaderFixture, TradesReadFromBytesAsTheParserReadsThem) {
    const QByteArray standInTrades = standIn(QStringLiteral("/politicians/all-trading"));
    // An answer the byte reader refuses becomes an empty list and fails here too. Without this
    // check the first case could compare two empty lists.
    ASSERT_TRUE(politiciansFromBytes(standInTrades.toStdString()).value_or(QList<PoliticianTrade>{}).size() >
                10);
    std::vector<Case> cases = sharedCases(standInTrades);
    // Entries of the wrong kind inside data stay with the byte reader, but a name, date or type of
    // the wrong kind sends the whole answer to the decoder. With type given twice, the later null
    // replaces Sale. The invalid name is split into two literals because a hex escape takes in
    // every hex digit after it, and b is one. C0 AF is a slash in two bytes instead of one; ED A0
    // 80 spells the surrogate U+D800.
    const std::vector<Case> own = {
        {"the stand-in's answer", standInTrades, Path::bytes},
        {"a long answer", longTrades(), Path::bytes},
        {"a long answer cut short", longTrades().chopped(3), Path::decoder},
        {"fields out of order, unknown ones nested",
         R"({"meta":{"a":[1,{"b":null}],"c":"d"},"data":[{"owner":"Spouse","x":{"y":[1,2.5e3,{"z":"w"}]},
            "name":" Nancy Pelosi ","symbol":"NVDA","transactionDate":"2024-01-02T10:00:00Z",
            "disclosureDate":"2024-01-05"}],"tail":[true,false,null]})",
         Path::bytes},
        {"nulls and the second keys",
         R"({"data":[{"name":"A","transactionType":null,"type":" Sale ","sourceType":"Senate",
            "chamber":null,"member_type":"Joint","disclosureDate":null,"amount":null},
            {"symbol":"B","type":null,"office":"","owner":null}]})",
         Path::bytes},
        {"escapes and white space in texts",
         "{\"data\":[{\"na\\u006de\":\"Jos\\u00e9 \\\"Pepe\\\" \\ud83d\\ude00\\t\",\"symbol\":\"A\\/B\\\\\","
         "\"district\":\"\\u00a0CA12\\u2003\",\"office\":\"\xC2\xA0House\xE2\x80\x83\",\"owner\":\"\\u0000\"}"
         "]}",
         Path::bytes},
        {"raw UTF-8", "{\"data\":[{\"name\":\"Zo\xC3\xAB \xE6\x9D\xB1\xF0\x9F\x98\x80\"}]}", Path::bytes},
        {"dates of every form",
         R"({"data":[{"name":"A","disclosureDate":"2024-02-30","transactionDate":"  2024-01-05  "},
            {"name":"B","disclosureDate":"2024-03-10T12:30:00.000Z","transactionDate":"soon"},
            {"name":"C","disclosureDate":"","transactionDate":"2024-01-05"}]})",
         Path::bytes},
        {"empty lists and entries of other kinds", R"({"data":[[],1,"x",null,{},{"name":""},{"name":"  "}]})",
         Path::bytes},
        {"data an object", R"({"data":{"name":"x"}})", Path::bytes},
        {"data twice: the last one counts", R"({"data":[{"name":"first"}],"x":1,"data":[{"name":"second"}]})",
         Path::bytes},
        {"a field twice: the last one counts",
         R"({"data":[{"name":"A","name":"B","type":"Sale","type":null}]})", Path::bytes},
        {"a name that is a number", R"({"data":[{"name":5,"symbol":"A"}]})", Path::decoder},
        {"a date that is a number", R"({"data":[{"name":"A","disclosureDate":20240105}]})", Path::decoder},
        {"a type that is an object", R"({"data":[{"name":"A","type":{"a":1}}]})", Path::decoder},
        {"invalid UTF-8 in a name",
         "{\"data\":[{\"name\":\"a\xFF"
         "b\"}]}",
         Path::decoder},
        {"an overlong form", "{\"data\":[{\"name\":\"\xC0\xAF\"}]}", Path::decoder},
        {"a surrogate in UTF-8", "{\"data\":[{\"name\":\"\xED\xA0\x80\"}]}", Path::decoder},
        {"a lone surrogate escape", R"({"data":[{"name":"\ud83d x"}]})", Path::decoder},
    };
    cases.insert(cases.begin(), own.begin(), own.end());
    // The call is a lambda and not a ready task: each case needs a new request, made after that
    // case's answers are queued.
    check<QList<PoliticianTrade>>(QStringLiteral("/politicians/all-trading"), cases, politiciansFromBytes,
                                  politiciansFromJson, [&] { return source->politicianTrades(); });
}

TEST_F(ReaderFixture, PriceRowsReadFromBytesAsTheParserReadsThem) {
    const QByteArray standInRows =
        standIn(QStringLiteral("/stock/historical/table?symbol=AAPL&from=2026-01-01&to=2026-03-10"));
    ASSERT_TRUE(historicalFromBytes(standInRows.toStdString()).value_or(QList<HistoricalRow>{}).size() > 10);
    std::vector<Case> cases = sharedCases(standInRows);
    // Among the edges, 12345678901234567890 is above the signed 64-bit range but fits the unsigned
    // one, -9223372036854775809 is one below the signed range, and 9007199254740993 is 2^53 + 1,
    // which a double cannot hold. Who reads them is left open, but the rows must be equal. 1e400
    // is beyond a double: as a number it goes to the decoder, as a text it stays with the byte
    // reader.
    const std::vector<Case> own = {
        {"the stand-in's answer", standInRows, Path::bytes},
        {"numbers as texts and of other kinds",
         R"({"data":{"rows":[{"close":"1,234.5","volume":"N/A","open":"NaN","high":true,"low":{"a":[1]},
            "changePercent":null,"date":" 2024-01-02 "},{"date":"2024-01-03","close":" 2e3 ","volume":"1e400"}]}})",
         Path::bytes},
        {"edges of numbers",
         R"({"data":{"rows":[{"date":"a","close":-0,"volume":12345678901234567890,"open":-9223372036854775809,
            "high":9007199254740993,"low":0.1e1,"changePercent":-1.5E-3},
            {"date":"b","close":1.7976931348623157e308,"volume":4.9e-324,"open":123456789012345678901234567890}]}})",
         Path::either},
        {"1e400 as a number", R"({"data":{"rows":[{"date":"a","close":1e400}]}})", Path::decoder},
        {"rows without a date",
         R"({"data":{"rows":[{"close":1},{"date":null,"close":2},{"date":"","close":3}]}})", Path::bytes},
        {"a date that is a number", R"({"data":{"rows":[{"date":20240102}]}})", Path::decoder},
        {"rows not a list", R"({"data":{"rows":{"date":"a"}}})", Path::bytes},
        {"data a list", R"({"data":[{"rows":[{"date":"a"}]}]})", Path::bytes},
        {"rows twice", R"({"data":{"rows":[{"date":"a"}],"rows":[{"date":"b"},{"date":"c"}]}})", Path::bytes},
        {"an empty table", R"({"data":{"rows":[]},"status":"ok"})", Path::bytes},
    };
    cases.insert(cases.begin(), own.begin(), own.end());
    // The path has no query here, unlike the request above, because answers are queued under the
    // bare path. AAPL does not affect the rows, which come from each case's bytes.
    check<QList<HistoricalRow>>(QStringLiteral("/stock/historical/table"), cases, historicalFromBytes,
                                historicalFromJson,
                                [&] { return source->historical(QStringLiteral("AAPL")); });
}

TEST_F(ReaderFixture, HeatmapReadFromBytesAsTheParserReadsIt) {
    const QByteArray standInMap = standIn(QStringLiteral("/market/get-heatmap"));
    ASSERT_TRUE(heatmapFromBytes(standInMap.toStdString()).value_or(QList<HeatmapSector>{}).size() > 1);
    std::vector<Case> cases = sharedCases(standInMap);
    // The first case pairs a null or unusable first key with a filled second one: changePercentage
    // null beside changesPercentage "1.5", avgStockChange "x" beside sectorChange 3. Both ways
    // must settle on the same value. A number as sector or symbol sends the answer to the decoder,
    // whereas stray entries such as 3 or [] in a stocks list do not.
    const std::vector<Case> own = {
        {"the stand-in's answer", standInMap, Path::bytes},
        {"the second change key and quote fallbacks",
         R"({"data":[{"stocks":[{"name":"no symbol"},{"symbol":" MSFT ","changePercentage":null,
            "changesPercentage":"1.5","marketCap":"3,000,000","pe":false}],"sector":" Tech ","avgStockChange":null,
            "sectorChange":-1.25},{"sector":"Energy","sectorChange":2},{"sector":"Utilities","avgStockChange":"x",
            "sectorChange":3}]})",
         Path::bytes},
        {"stocks not a list, and twice",
         R"({"data":[{"sector":"A","stocks":{"symbol":"X"}},{"sector":"B","stocks":[{"symbol":"X"}],
            "stocks":[{"symbol":"Y"},3,[]]},{"sector":"","stocks":[{"symbol":"Z"}]}]})",
         Path::bytes},
        {"a sector that is a number", R"({"data":[{"sector":5,"stocks":[]}]})", Path::decoder},
        {"a symbol that is a number", R"({"data":[{"sector":"A","stocks":[{"symbol":5}]}]})", Path::decoder},
        {"a price of 1e400", R"({"data":[{"sector":"A","stocks":[{"symbol":"X","price":1e400}]}]})",
         Path::decoder},
        {"a price text of 1e400", R"({"data":[{"sector":"A","stocks":[{"symbol":"X","price":"1e400"}]}]})",
         Path::bytes},
    };
    cases.insert(cases.begin(), own.begin(), own.end());
    check<QList<HeatmapSector>>(QStringLiteral("/market/get-heatmap"), cases, heatmapFromBytes,
                                heatmapFromJson, [&] { return source->heatmap(); });
}
