#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

Json parse(const char* text) {
    return *tovik::json::parse(text);
}
std::string dump(const Json& j) {
    return tovik::json::dump(j);
}

}  // namespace

TEST(BrowserRecordsTest, KeysInOrderAndOmissions) {
    struct Case {
        const char* name;
        Json json;
        const char* expected;
    };
    BrowserOpenResult withAuth{"u", "t", 401, "", BrowserHttpAuth{"h", 8080, "r", "basic", false, "o"}};
    BrowserClickResult click{"button", "u", "t", std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt};
    BrowserFillResult fill{"field", "u", "t", "v", QStringLiteral("#q"), std::nullopt, true};
    BrowserGetElementAttributeResult attr{"href", std::nullopt, "a", "A", "u", "t"};
    BrowserClearCookiesResult cookies{"u", true, std::nullopt, QStringLiteral(".a.test"), std::nullopt, 3};
    const Case cases[] = {
        {"open, no error, no challenge", BrowserOpenResult{"u", "t", 200, "", std::nullopt}.toJson(),
         R"({"url":"u","title":"t","status":200})"},
        {"open with challenge", withAuth.toJson(),
         R"({"url":"u","title":"t","status":401,"httpAuth":{"required":true,"host":"h","port":8080,)"
         R"("realm":"r","scheme":"basic","isProxy":false,"origin":"o"}})"},
        {"hover without selector and text, x only",
         BrowserHoverResult{"el", "u", "t", "", "", 5, std::nullopt}.toJson(),
         R"({"target":"el","url":"u","title":"t","x":5})"},
        {"fill pressing enter writes it last", fill.toJson(),
         R"({"filled":"field","url":"u","title":"t","value":"v","selector":"#q","pressedEnter":true})"},
        {"fill without enter", BrowserFillResult{"f", "u", "t", "v", std::nullopt, 1, false}.toJson(),
         R"({"filled":"f","url":"u","title":"t","value":"v","index":1})"},
        {"click index only", click.toJson(), R"({"clicked":"button","url":"u","title":"t","index":2})"},
        {"attribute value null", attr.toJson(),
         R"({"attribute":"href","value":null,"selector":"a","tag_name":"A","url":"u","title":"t"})"},
        {"clear cookies with a domain", cookies.toJson(),
         R"({"url":"u","cleared":true,"domain":".a.test","count":3})"},
        {"page info viewport",
         BrowserGetPageInfoResult{"u", "t", "complete", 10, 20, {{"b", "2"}, {"a", "1"}}}.toJson(),
         R"({"url":"u","title":"t","ready_state":"complete","viewport":{"width":10,"height":20},"meta":{"a":"1","b":"2"}})"},
        {"tabs", BrowserTabManagerResult{"list", 1, {{0, "A", "a"}, {1, "B", "b"}}}.toJson(),
         R"({"action":"list","active_tab_index":1,"tabs":[{"index":0,"title":"A","url":"a"},{"index":1,"title":"B","url":"b"}]})"},
        {"download", BrowserDownloadFileResult{"/p/f", "f", "u", 3, "completed", std::nullopt}.toJson(),
         R"({"file_path":"/p/f","file_name":"f","url":"u","size_bytes":3,"status":"completed"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(dump(c.json), c.expected) << c.name;
}

TEST(BrowserRecordsTest, FromJsonDefaults) {
    const auto info = BrowserGetPageInfoResult::fromJson(Json::object());
    EXPECT_EQ(info, (BrowserGetPageInfoResult{"", "", "complete", 1280, 720, {}}));

    const auto storage = BrowserGetStorageResult::fromJson(parse(R"({"entries":{"a":null,"b":3,"c":2.5}})"));
    EXPECT_EQ(storage.entries, (QMap<QString, QString>{{"a", ""}, {"b", "3"}, {"c", "2.5"}}));
    EXPECT_EQ(storage.type, "local");
    EXPECT_EQ(storage.count, 0);
    EXPECT_FALSE(storage.key);

    EXPECT_EQ(BrowserSelectOptionResult::fromJson(parse(R"({"selected":"one"})")).selected,
              QStringList{"one"});
    EXPECT_EQ(BrowserSelectOptionResult::fromJson(parse(R"({"selected":[1,"b",true]})")).selected,
              (QStringList{"1", "b", "true"}));
    EXPECT_TRUE(BrowserSelectOptionResult::fromJson(Json::object()).selected.isEmpty());

    const auto net = BrowserNetworkErrorItem::fromJson(Json::object());
    EXPECT_EQ(net.method, "GET");
    EXPECT_EQ(dump(net.toJson()), R"({"url":"","method":"GET","errorText":""})");

    EXPECT_TRUE(BrowserCheckResult::fromJson(Json::object()).checked);
    EXPECT_FALSE(BrowserUncheckResult::fromJson(Json::object()).checked);
    EXPECT_EQ(BrowserScrollResult::fromJson(Json::object()).direction, "down");
    EXPECT_TRUE(BrowserSetStorageResult::fromJson(Json::object()).success);

    const auto found = BrowserFindTextResult::fromJson(
        parse(R"({"found":true,"match_count":2.9,"matches":[{"text":"a","x":3.7},{"tag_name":"P"}]})"));
    EXPECT_EQ(found.matchCount, 2);
    EXPECT_EQ(found.matches, (QList<BrowserFindTextMatch>{{"a", "", 3, 0}, {"", "P", 0, 0}}));
}

TEST(BrowserRecordsTest, WrongTypesAreRejected) {
    const Json fraction = parse(R"({"x":10.5})");
    EXPECT_THROW(BrowserClickResult::fromJson(fraction), record_json::RecordTypeError);
    EXPECT_EQ(BrowserHoverResult::fromJson(fraction).x, 10);
    EXPECT_EQ(BrowserClickResult::fromJson(parse(R"({"x":10.0,"y":-3})")).x, 10);
    const char* bad[] = {R"({"url":5})", R"({"truncated":"yes"})"};
    for (const char* text : bad)
        EXPECT_THROW(BrowserGetTextResult::fromJson(parse(text)), record_json::RecordTypeError);
    EXPECT_THROW(BrowserLinksResult::fromJson(parse(R"({"links":[1]})")), record_json::RecordTypeError);
    EXPECT_THROW(BrowserLinksResult::fromJson(parse(R"({"links":{}})")), record_json::RecordTypeError);
    EXPECT_THROW(BrowserGetPageInfoResult::fromJson(parse(R"({"viewport":[]})")),
                 record_json::RecordTypeError);
    // A whole number far past the 64-bit range saturates instead of overflowing.
    EXPECT_EQ(BrowserFindTextResult::fromJson(parse(R"({"match_count":1e300})")).matchCount,
              std::numeric_limits<qint64>::max());
}
