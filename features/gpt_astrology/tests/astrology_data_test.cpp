// The astrology data layer: the tab rule, the reply readers, the form texts, the place search and
// its zone, and the requests against the loopback stand-in (identity included), with the reply
// normalisation and the errors the readings raise.
#include "core/config/app_info.h"
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/tests/case_table.h"
#include "features/assistant_kit/tests/history_pdf_check.h"
#include "features/assistant_kit/tests/removal_replies.h"
#include "features/gpt_astrology/data/gpt_astrology_repo_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"
#include "testing/helpers/pdf_probe.h"
#include "testing/helpers/saved_files.h"

#include <QImage>
#include <QPdfDocument>

#include <gtest/gtest.h>

namespace astrology_data_test {

using namespace tovik;
using namespace tovik::gpt_astrology;

namespace {

// A null pointer becomes an absent value, while an empty literal stays a present one, so one table
// of plain literals can hold both cases.
std::optional<QString> opt(const char* s) {
    return s ? std::optional(QString::fromUtf8(s)) : std::nullopt;
}

using Form = test::SentFields;

// Each test gets its own server and a repository pointed at it. The provider lambdas capture this
// fixture and read its members when they are called, so a test can change uid, userId or flag
// midway and the next request follows. For the same reason the repository must not be used after
// the fixture is gone.
struct AstrologyRemote : ::testing::Test {
    backend::Backend server;
    // The blanks around the uid are deliberate: the expected forms carry "uid-7", so a missing
    // trim shows up as a failed comparison.
    QString uid = QStringLiteral(" uid-7 "), userId = QStringLiteral("user-7");
    bool flag = true;
    std::shared_ptr<GptAstrologyRepoImpl> repo;

    // The server has to be listening before its address is read, as the geocoder options, the
    // clients and the data source are all built from baseUrl(). A zero from listen() stops the
    // test here instead of letting each request fail later.
    void SetUp() override {
        backend::registerAstrologyRoutes(server);
        ASSERT_NE(server.listen(), 0);
        GeocoderOptions g;
        g.baseUrl = server.baseUrl().toString();
        g.deadline = std::chrono::milliseconds(400);  // the stand-in's Slowtown waits a minute
        const test::LoopbackClients clients = test::loopbackClients(server.baseUrl());
        auto source = std::make_shared<GptAstrologyRemoteDataSourceImpl>(clients.api, clients.downloads, g);
        assistant_kit::AssistantProviders p;
        p.uid = [this] { return uid; };
        p.userId = [this] { return userId; };
        // The expected forms carry "astrology" as their key, so this value turning up in a request
        // would fail the comparison.
        p.key = [] { return QStringLiteral("ignored"); };
        p.accountFlag = [this] { return flag; };
        // A readable wrapper in place of real encryption: the expected text shows which plain
        // value went in, "enc(1)" for a set account flag and "enc(0)" for a cleared one.
        p.subEncryptor = [](const QString& t) { return QStringLiteral("enc(") + t + QLatin1Char(')'); };
        repo = std::make_shared<GptAstrologyRepoImpl>(source, p);
    }
    Form lastParts(const QString& path) { return test::lastPartsTo(server, path); }
    // The identity fields that open each reading form, for a set account flag. Their order counts:
    // forms are compared as ordered lists, and the tarot check below replaces entries 2 and 3,
    // auth and sub, by position.
    static Form identity(const char* type) {
        return {
            {"key", "astrology"}, {"uid", "uid-7"}, {"auth", "enc(1)"}, {"sub", "enc(1)"}, {"type", type}};
    }
};

}  // namespace

TEST(AstrologyTabs, ResolveSavedReadingKinds) {
    // The rows fix which word wins when type and subtype disagree. "couple" with "lifepath_number"
    // is compatibility, so the type outranks the subtype, while the neutral "reading" leaves the
    // choice to "romantic_forecast_couple". Case and outer blanks do not matter, and anything
    // unrecognised, or absent, lands on numerology.
    const assistant_kit::Cases<const char*, const char*, AstrologyTabType> cases = {
        {"Horoscope", "love_compatibility", AstrologyTabType::natalChart},  // the type's natal words first
        {"", "Tarot", AstrologyTabType::tarotPredictions},
        {nullptr, nullptr, AstrologyTabType::numerology},
        {"misc", "other", AstrologyTabType::numerology},
        {" NATAL_CHART ", "western_horoscope", AstrologyTabType::natalChart},
        {"reading", "romantic_forecast_couple", AstrologyTabType::compatibility},
        {"numerology", "expression_number", AstrologyTabType::numerology},
        {"tarot", "love", AstrologyTabType::tarotPredictions},
        {"couple", "lifepath_number", AstrologyTabType::compatibility},
    };
    for (const auto& [type, subtype, tab] : cases)
        EXPECT_EQ(resolveTab(opt(type), opt(subtype)), tab)
            << (type ? type : "null") << " / " << (subtype ? subtype : "null");
}

// The same field arrives under several spellings and types. An id may be the text "12" or the
// number 5, and a result may be an object, a text or a bare number, yet it is always kept as text
// here: the object is written out as compact JSON and the ready-made text is left as it is.
TEST(AstrologyWire, HistoryItemsThroughLooseKeys) {
    const auto items = readHistory(Json::parse(R"({"statusCode":200,"data":[
        {"id":"12","type":"natal_chart","Sub_Type":"western_horoscope","result":{"planets":[]},"upload_at":"2025-03-05"},
        {"type":"tarot","subtype":"tarot_prediction","result":"{\"love\":\"x\"}","date":"2025-03-05 15:07:00"},
        "not an object",
        {"ID":5,"raw_result":7}]})"));
    // Four entries give three items, because the bare string is skipped without failing the list.
    // Index 2 below is therefore the fourth entry.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id, 12);
    EXPECT_EQ(items[0].subtype, QStringLiteral("western_horoscope"));
    EXPECT_EQ(items[0].result, QStringLiteral(R"({"planets":[]})"));
    EXPECT_EQ(items[0].uploadedAt, QStringLiteral("2025-03-05"));
    // An entry without an id is kept with id 0 instead of being dropped.
    EXPECT_EQ(items[1].id, 0);
    EXPECT_EQ(items[1].result, QStringLiteral(R"({"love":"x"})"));
    EXPECT_EQ(items[1].date, QStringLiteral("2025-03-05 15:07:00"));
    EXPECT_EQ(items[2].id, 5);
    EXPECT_EQ(items[2].result, QStringLiteral("7"));
    // A data field that is an object and not a list reads as no history. A status code sent as
    // text is treated more strictly and raises the format error.
    EXPECT_TRUE(readHistory(Json::parse(R"({"data":{"id":1}})")).isEmpty());
    EXPECT_THROW(readHistory(Json::parse(R"({"statusCode":"200","data":[]})")), AstrologyFormatError);
}

// The three readers differ in strictness: numerology leaves out values it cannot read,
// compatibility drops blank paragraphs, and the natal chart raises an error on a number of the
// wrong type.
TEST(AstrologyWire, ResultReaders) {
    const auto n = readNumerologyResult(Json::parse(R"({"birth_date":{"year":"1990","month":2,"day":3},
        "report":"One paragraph.","lifepath_number":"7","full_name":"Ann"})"));
    EXPECT_EQ(n.birthDate, QDate(1990, 2, 3));
    EXPECT_EQ(n.report, QStringList{QStringLiteral("One paragraph.")});
    EXPECT_EQ(n.number, 7);
    EXPECT_EQ(n.name, QStringLiteral("Ann"));
    const auto n2 = readNumerologyResult(
        Json::parse(R"({"birthDate":"1990-13-40","report":["a",null,"b"],"number":"seven"})"));
    // Month 13 is no calendar date, so the date stays unset and the rest of the reading survives.
    // The same goes for a number spelled as "seven".
    EXPECT_FALSE(n2.birthDate);
    // A null paragraph keeps its place as an empty one, so the list still has three entries. The
    // compatibility reader below removes such entries instead.
    EXPECT_EQ(n2.report, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_FALSE(n2.number);
    // The day is taken as written, without a zone conversion: 23:30 at -05:00 is already 04:30 on
    // 4 February in UTC, which would move the birthday by a day.
    EXPECT_EQ(readNumerologyResult(Json::parse(R"({"birth_date":"1990-02-03T23:30:00-05:00"})")).birthDate,
              QDate(1990, 2, 3));

    const auto c = readCompatibilityResult(
        Json::parse(R"({"love_report":["Warm.","",null],"romanticForecast":"Soon."})"));
    EXPECT_EQ(c.loveReport, QStringList{QStringLiteral("Warm.")});
    EXPECT_EQ(c.romanticForecast, QStringList{QStringLiteral("Soon.")});

    const auto chart = readNatalChartResult(Json::parse(R"({"ascendant":123.456,
        "planets":[{"name":"Sun","full_degree":100.5,"norm_degree":10.5,"is_retro":true,"house":4},7],
        "houses":[{"house_id":1,"sign":"Aries","start_degree":0,"end_degree":30.5},{"house":2}]})"));
    // The bare 7 in the planet list is skipped, as a non-object is in the history.
    ASSERT_EQ(chart.planets.size(), 1);
    // The flag is held as text, so a JSON true has to come out as "true".
    EXPECT_EQ(chart.planets[0].isRetro, QStringLiteral("true"));
    EXPECT_EQ(chart.planets[0].house, 4);
    ASSERT_EQ(chart.houses.size(), 2);
    // The second house has no "house_id"; its number comes from "house".
    EXPECT_EQ(chart.houses[1].number, 2);
    EXPECT_EQ(chart.ascendant, 123.456);
    // Each text breaks one numeric field. The last shows that a house must be a whole number: 1.5
    // is refused and not rounded.
    for (const char* bad : {R"({"ascendant":"east"})", R"({"planets":[{"norm_degree":"ten"}]})",
                            R"({"houses":[{"house_id":"one"}]})", R"({"planets":[{"house":1.5}]})"})
        EXPECT_THROW(readNatalChartResult(Json::parse(bad)), AstrologyFormatError) << bad;
}

TEST(AstrologyWire, NormalisationAndDeleteRule) {
    // Prose ahead of the first brace is cut off, so only {"a":1} is parsed.
    EXPECT_EQ(normalizeJson(Json("ready: {\"a\":1}")), Json::parse(R"({"a":1})"));
    // A list, a text without braces and a null all become an empty object, so later readers can
    // count on getting an object. Only text that has a brace but does not parse raises an error.
    EXPECT_EQ(normalizeJson(Json::parse("[1,2]")), Json::object());
    EXPECT_EQ(normalizeJson(Json("no braces here")), Json::object());
    EXPECT_EQ(normalizeJson(Json()), Json::object());
    EXPECT_THROW(normalizeJson(Json("x {not json")), AstrologyFormatError);
    // Ten thousand unclosed braces must end in the same format error as any other broken text,
    // whatever the nesting depth.
    EXPECT_THROW(normalizeJson(Json("reading: " + std::string(10000, '{'))), AstrologyFormatError);
    // The astrology server writes "success" in lower case only.
    for (const auto& r : assistant_kit::kRemovalReplies)
        EXPECT_EQ(readDeleted(Json::parse(r.reply)), r.exact) << r.reply;
}

TEST(AstrologyWire, FormTextsQueryAndCardIds) {
    EXPECT_EQ(realText(28.6139), QStringLiteral("28.6139"));
    EXPECT_EQ(realText(5.5), QStringLiteral("5.5"));
    // A whole number keeps its ".0"; the natal form further down relies on this for its longitude,
    // 77.0.
    EXPECT_EQ(realText(77.0), QStringLiteral("77.0"));
    EXPECT_EQ(realText(-0.1276), QStringLiteral("-0.1276"));
    EXPECT_EQ(geocodingQuery(QStringLiteral("New Delhi"), QStringLiteral("India")),
              QStringLiteral("name=New+Delhi%2CIndia&count=1&language=en&format=json"));
    // The city's own "&", "=" and "#" are escaped. Left bare, they would add a second count to the
    // query and cut off everything after the "#".
    EXPECT_EQ(geocodingQuery(QStringLiteral("Rome&count=100#"), QStringLiteral("Italy")),
              QStringLiteral("name=Rome%26count%3D100%23%2CItaly&count=1&language=en&format=json"));
    // The id is the last path segment up to its first dot, so "a.b.jpg" gives "a". A query after
    // the file name does not become part of it.
    struct Case {
        const char *url, *id;
    } cases[] = {{"https://www.tovik.com/assets/img/tarot-cards/17.jpg", "17"},
                 {"17.jpg", "17"},
                 {"https://x.test/a.b.jpg", "a"},
                 {"https://x.test/cards/9.jpg?size=2", "9"}};
    for (const Case& c : cases)
        EXPECT_EQ(extractCardId(QString::fromUtf8(c.url)), QString::fromUtf8(c.id)) << c.url;
}

TEST(AstrologyZones, OffsetAtTheBirthMoment) {
    // The offset depends on the date as well as the zone: New York is -4 in July and -5 in January
    // 1990, and Sydney's January falls in its summer time, hence 11. Quarter hours must survive,
    // as in 5.75 for Kathmandu. A name that is no known zone gives kFallbackUtcOffset and no
    // error.
    struct Case {
        const char* zone;
        QDate date;
        int hour;
        double offset;
    } cases[] = {{"Asia/Kolkata", QDate(1990, 7, 4), 10, 5.5},
                 {"America/New_York", QDate(1990, 7, 4), 10, -4.0},  // summer time
                 {"America/New_York", QDate(1990, 1, 4), 10, -5.0},
                 {"Australia/Sydney", QDate(2000, 1, 15), 8, 11.0},
                 {"Asia/Kathmandu", QDate(2001, 5, 1), 12, 5.75},
                 {"Mars/Olympus", QDate(2001, 5, 1), 12, kFallbackUtcOffset},
                 {"", QDate(2001, 5, 1), 12, kFallbackUtcOffset}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(utcOffsetHours(QString::fromUtf8(c.zone), c.date, c.hour, 0), c.offset) << c.zone;
}

TEST_F(AstrologyRemote, ReadingFormsCarryTheIdentityInOrder) {
    // The arguments run day, month, year, so this is 3 February. The blanks around the name must
    // be gone from both the form and the returned reading.
    const auto n = test::runSync(
        repo->getNumerology(3, 2, 1990, QStringLiteral("  Ann Lee "), NumerologySubtype::expressionNumber));
    EXPECT_EQ(n.name, QStringLiteral("Ann Lee"));
    EXPECT_TRUE(n.number);
    const Form numerologyForm =
        identity("expression_number") +
        Form{{"day", "3"}, {"month", "2"}, {"year", "1990"}, {"full_name", "Ann Lee"}};
    EXPECT_EQ(lastParts(QStringLiteral("/astro/numerology")), numerologyForm);

    // The values run day, month, year, hour, minute, latitude, longitude, offset. The single-digit
    // minute shows that the form sends "5" without a leading zero.
    BirthData b{4, 7, 1990, 9, 5, 28.6139, 77.0, 5.5};
    const auto chart = test::runSync(repo->getNatalChart(b, NatalChartSubtype::westernChartData));
    EXPECT_EQ(chart.planets.size(), 12);
    EXPECT_EQ(chart.houses.size(), 12);
    const Form natalForm = identity("western_chart_data") +
                           Form{{"day", "4"}, {"month", "7"},     {"year", "1990"}, {"hour", "9"},
                                {"min", "5"}, {"lat", "28.6139"}, {"lon", "77.0"},  {"tzone", "5.5"}};
    EXPECT_EQ(lastParts(QStringLiteral("/astro/natalchart")), natalForm);

    // The partner's values go out under the same names with an "s" in front, after all of the
    // first person's. The negative longitude and offset check that signs are kept.
    BirthData p{1, 12, 1992, 23, 59, 40.7128, -74.006, -5.0};
    const auto c = test::runSync(repo->getCompatibility(b, p, CompatibilitySubtype::romanticForecastCouple));
    EXPECT_FALSE(c.romanticForecast.isEmpty());
    const Form compatibilityForm =
        identity("romantic_forecast_couple") +
        Form{{"day", "4"},   {"month", "7"},      {"year", "1990"},    {"hour", "9"},
             {"min", "5"},   {"lat", "28.6139"},  {"lon", "77.0"},     {"tzone", "5.5"},
             {"sday", "1"},  {"smonth", "12"},    {"syear", "1992"},   {"shour", "23"},
             {"smin", "59"}, {"slat", "40.7128"}, {"slon", "-74.006"}, {"stzone", "-5.0"}};
    EXPECT_EQ(lastParts(QStringLiteral("/astro/compatibility")), compatibilityForm);

    // The flag is read for each request, so clearing it here changes auth and sub without building
    // a new repository.
    flag = false;
    const QString base = core::AppAssets::websiteUrl() + QStringLiteral("/assets/img/tarot-cards/");
    // The fourth card shows what is sent: the first three fill love, career and finance in the
    // order picked, 1, 22 and 57, while card 3 stays out of the form. The returned reading still
    // lists all four.
    const QStringList cards{base + "1.jpg", base + "22.jpg", base + "57.jpg", base + "3.jpg"};
    const auto t = test::runSync(repo->getTarot(cards));
    EXPECT_EQ(t.selectedCards, cards);
    EXPECT_TRUE(t.love && t.love->contains(QLatin1String("Card 1")));
    Form tarot = identity("tarot_prediction");
    tarot[2].second = tarot[3].second = QStringLiteral("enc(0)");
    tarot += Form{{"love", "1"}, {"career", "22"}, {"finance", "57"}};
    EXPECT_EQ(lastParts(QStringLiteral("/astro/tarot")), tarot);

    // With only two cards the call must fail before anything is sent, which the unchanged request
    // count proves. The try block is there to compare the message as well as the type.
    const int before = server.requestCount();
    try {
        test::runSync(repo->getTarot(cards.mid(0, 2)));
        ADD_FAILURE() << "two cards went out";
    } catch (const AstrologyFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Please select exactly 3 tarot cards."));
    }
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(AstrologyRemote, ScriptedRepliesAndErrors) {
    const auto noisy = test::runSync(
        repo->getNumerology(3, 2, 1990, QStringLiteral("Ann noise"), NumerologySubtype::lifepathNumber));
    EXPECT_EQ(noisy.birthDate, QDate(1990, 2, 3));
    EXPECT_THROW(test::runSync(repo->getNumerology(3, 2, 1990, QStringLiteral("deep"),
                                                   NumerologySubtype::lifepathNumber)),
                 AstrologyFormatError);
    // The server's own words have to reach the caller, since the message is compared as well as
    // the exception type.
    try {
        test::runSync(
            repo->getNumerology(3, 2, 1990, QStringLiteral("oops"), NumerologySubtype::lifepathNumber));
        ADD_FAILURE() << "no error raised";
    } catch (const core::ServerException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The stars are busy, try again later."));
    }
    EXPECT_THROW(test::runSync(repo->getNumerology(3, 2, 1990, QStringLiteral("locked"),
                                                   NumerologySubtype::lifepathNumber)),
                 core::UnauthorizedException);
}

TEST_F(AstrologyRemote, PlaceSearch) {
    // City and country are trimmed before they are joined; otherwise the raw query below would
    // hold extra "+" signs.
    const auto delhi =
        test::runSync(repo->getCoordinates(QStringLiteral(" New Delhi "), QStringLiteral(" India ")));
    ASSERT_TRUE(delhi);
    EXPECT_DOUBLE_EQ(delhi->latitude, 28.6139);
    EXPECT_EQ(delhi->timezone, QStringLiteral("Asia/Kolkata"));
    const auto sent = server.requestsTo(QStringLiteral("/v1/search")).last();
    EXPECT_EQ(sent.rawQuery, QByteArray("name=New+Delhi%2CIndia&count=1&language=en&format=json"));
    // The place search must go out without the account's credentials.
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    // A place that is not found is an empty result and not an error, so callers have to check it
    // before using the coordinates.
    EXPECT_FALSE(test::runSync(repo->getCoordinates(QStringLiteral("Atlantis"), QStringLiteral("Ocean"))));
    EXPECT_FALSE(test::runSync(repo->getCoordinates(QStringLiteral("Nowhere"), QStringLiteral("India"))));
    test::runSync(repo->getCoordinates(QStringLiteral("Rome&count=100#"), QStringLiteral("Italy")));
    // Decoded again, the name is whole, so the escaped characters arrived as part of the place and
    // not as separate parameters.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/v1/search")).last().query(QStringLiteral("name")),
              QStringLiteral("Rome&count=100#,Italy"));
    // A geocoder that never answers ends at the deadline rather than leaving "Calculating..." up.
    EXPECT_THROW(test::runSync(repo->getCoordinates(QStringLiteral("Slowtown"), QStringLiteral("Nowhere")),
                               std::chrono::seconds(5)),
                 core::NetworkException);
}

TEST_F(AstrologyRemote, SavedReadings) {
    auto items = test::runSync(repo->fetchHistory());
    ASSERT_EQ(items.size(), 3);
    // The history request names its person in the first part, and a userId with text in it is
    // preferred to the uid.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/astro/historydt")).last().parts.first().data,
              QByteArray("user-7"));
    EXPECT_EQ(items[0].tab(), AstrologyTabType::numerology);
    EXPECT_EQ(items[1].tab(), AstrologyTabType::tarotPredictions);

    const auto pdf = test::runSync(repo->downloadHistory(items[0].id));
    ASSERT_TRUE(pdf);
    const test::PdfLook doc = test::pdfLookOf(*pdf);
    EXPECT_EQ(doc.status, QPdfDocument::Status::Ready);
    EXPECT_EQ(doc.pageCount, 1);
    // An id the server does not know gives no PDF instead of an exception.
    EXPECT_FALSE(test::runSync(repo->downloadHistory(4242)));

    EXPECT_TRUE(test::runSync(repo->deleteHistory(items[0].id)));
    EXPECT_FALSE(test::runSync(repo->deleteHistory(990)));  // "statusCode" "200" as text
    EXPECT_FALSE(test::runSync(repo->deleteHistory(4242)));
    // Of the three deletes only the first succeeded, so three readings become two.
    EXPECT_EQ(test::runSync(repo->fetchHistory()).size(), 2);

    // A userId of blanks counts as missing, and the trimmed uid takes its place.
    userId = QStringLiteral("  ");
    test::runSync(repo->fetchHistory());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/astro/historydt")).last().parts.first().data,
              QByteArray("uid-7"));
    // With neither id left there is nobody to ask for: the list comes back empty and no request is
    // made.
    uid.clear();
    const int before = server.requestCount();
    EXPECT_TRUE(test::runSync(repo->fetchHistory()).isEmpty());
    EXPECT_EQ(server.requestCount(), before);
}

TEST(AstrologyStandIn, TarotCardsAreJpegs) {
    backend::Backend server;
    backend::registerAstrologyRoutes(server);
    ASSERT_NE(server.listen(), 0);
    core::HttpEngineOptions o;
    auto engine = std::make_shared<core::HttpEngine>(o);
    core::DownloadClient client(engine);
    for (const char* name : {"1.jpg", "78.jpg", "back_side.jpg"}) {
        const auto d = test::runSync(
            client.getRaw(server.url(QStringLiteral("/assets/img/tarot-cards/") + name).toString(), false));
        EXPECT_EQ(d.statusCode, 200) << name;
        // The bytes are decoded as well, because a 200 alone would also pass for a reply that
        // holds no picture.
        EXPECT_FALSE(QImage::fromData(d.bytes, "JPG").isNull()) << name;
    }
    // getRaw hands back the 404 as a status, so this is a comparison and not an expected
    // exception.
    EXPECT_EQ(
        test::runSync(
            client.getRaw(server.url(QStringLiteral("/assets/img/tarot-cards/79.jpg")).toString(), false))
            .statusCode,
        404);
}

// Needs the qpdf tool and is skipped where it is not found. The check returns the problems as
// text, so a failure prints what is wrong with the PDF.
TEST_F(AstrologyRemote, ReadingPdfPassesQpdfCheck) {
    if (assistant_kit::qpdfPath().isEmpty()) GTEST_SKIP() << assistant_kit::kNoQpdf;
    EXPECT_EQ(assistant_kit::firstEntryPdfProblems(*repo), QString());
}

}  // namespace astrology_data_test
