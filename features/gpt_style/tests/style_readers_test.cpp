// The look reader: status words, nestings, image values in their odd shapes, products with a
// field of the wrong kind, the history, the total in cents, and hostile bodies.
#include "features/gpt_style/data/style_image_value.h"
#include "features/gpt_style/data/style_reply_readers.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace style_readers_test {

using namespace tovik;
using namespace tovik::gpt_style;

namespace {
const QString kBase = QStringLiteral("https://api.test/");
}

TEST(StyleReaders, StatusWords) {
    // The JSON kind matters as much as the value. Failure words count in capitals or small
    // letters, and the text "false" fails like the boolean. Empty text is a success, but null is
    // not. For numbers, 0 fails while 1 and 2.5 succeed.
    const struct {
        Json status;
        bool success;
    } cases[] = {{Json("FAILED"), false}, {Json("Error"), false},  {Json("false"), false},
                 {Json("fail"), false},   {Json("success"), true}, {Json(""), true},
                 {Json(0), false},        {Json(1), true},         {Json(2.5), true},
                 {Json(true), true},      {Json(nullptr), false}};
    for (const auto& c : cases) {
        // The same usable image goes with each status, so the success flag is decided by the
        // status alone.
        const auto r =
            tryParseRedesign(Json{{"status", c.status}, {"image", "https://cdn.test/a.png"}}, kBase);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->success, c.success) << json::dump(c.status);
    }
    // A body with no status key is still read as a reply, but counts as not successful, just like
    // an explicit null.
    EXPECT_FALSE(tryParseRedesign(Json{{"image", "https://cdn.test/a.png"}}, kBase)->success);
}

TEST(StyleReaders, WhereTheLookIs) {
    const struct {
        const char* name;
        // In the last row the object is dumped to text, wrapped as a JSON string and dumped again.
        // The reader has to parse twice before it meets the image key.
        Json body;
        // An empty optional means that no look was found, which is not the same as an empty
        // address.
        std::optional<QString> image;
        std::optional<QString> message;
    } cases[] = {
        {"nested root-relative with numeric status",
         Json{{"data", {{"redesign_image_path", "/looks/1.png"}, {"status", 1}}}},
         "https://api.test/looks/1.png",
         {}},
        {"a list of maps",
         Json{{"image", Json::array({Json{{"url", "https://cdn.test/1.png"}}, Json{{"url", "x"}}})}},
         "https://cdn.test/1.png",
         {}},
        {"img element in capitals",
         Json{{"image", "<IMG SRC=\"https://cdn.test/h.png\">"}},
         "https://cdn.test/h.png",
         {}},
        {"protocol-relative", Json{{"image", "//cdn.test/p.png"}}, "https://cdn.test/p.png", {}},
        {"quoted", Json{{"image", "\"https://cdn.test/q.png\""}}, "https://cdn.test/q.png", {}},
        {"escaped slashes", Json{{"image", "https:\\/\\/cdn.test\\/e.png"}}, "https://cdn.test/e.png", {}},
        {"null then the next key",
         Json{{"image", "null"}, {"generated_image", "https://cdn.test/g.png"}},
         "https://cdn.test/g.png",
         {}},
        {"response that is an address", Json{{"response", "https://cdn.test/r.png"}},
         "https://cdn.test/r.png", "https://cdn.test/r.png"},
        {"plain sentence", Json{{"response", "Here you go"}}, std::nullopt, "Here you go"},
        {"a JSON text twice",
         Json(Json(json::dump(Json{{"image", "https://cdn.test/t.png"}})).dump()),
         "https://cdn.test/t.png",
         {}},
    };
    for (const auto& c : cases) {
        const auto r = tryParseRedesign(c.body, kBase);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->image, c.image) << c.name;
        EXPECT_EQ(r->message, c.message) << c.name;
    }
    // Null, blank text, text that is not JSON, an empty list and a bare number give no entity at
    // all, rather than an entity with empty fields.
    for (const Json& unreadable : {Json(), Json("   "), Json("not json"), Json(Json::array()), Json(5)})
        EXPECT_FALSE(tryParseRedesign(unreadable, kBase)) << json::dump(unreadable);
    // Hostile text bodies: 10 MB of "{" and a look nested 100,000 deep read as nothing, quickly.
    EXPECT_FALSE(tryParseRedesign(Json(std::string(10 * 1024 * 1024, '{')), kBase));
    // The brackets balance, so unlike the run of "{" above this is well-formed JSON, and its depth
    // is the only trouble. A reader that recurses without a limit would use up the stack here.
    const std::string deep =
        "{\"status\":1,\"data\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::optional<StyleRedesignResultEntity> nested = tryParseRedesign(Json(deep), kBase);
    // Both outcomes are accepted: no entity, or one built from the status alone. What must not
    // come back is an image.
    EXPECT_FALSE(nested && nested->image);
}

TEST(StyleReaders, DataUrisAndUsableLooks) {
    // The length 3 is given because the first byte is zero, and a plain C string would end there.
    EXPECT_EQ(decodeStyleImageDataUri("data:image/png;base64,AAEC"), QByteArray("\x00\x01\x02", 3));
    EXPECT_FALSE(decodeStyleImageDataUri("data:image/png;base64AAEC"));  // no comma
    EXPECT_FALSE(decodeStyleImageDataUri("data:image/png;base64,@@@"));
    EXPECT_FALSE(decodeStyleImageDataUri("DATA:image/png;base64,AAEC"));
    // The payload is valid base64: 52,428,800 letters, a multiple of four, would decode to
    // 39,321,600 bytes. So the refusal comes from the size and not from the alphabet or the
    // padding.
    const QString huge = QStringLiteral("data:image/png;base64,") + QString(50 * 1024 * 1024, u'A');
    EXPECT_FALSE(decodeStyleImageDataUri(huge));
    // The usability check has to agree with the decoder, or a look could be accepted that can't be
    // decoded afterwards.
    EXPECT_FALSE(isUsableLookImage(huge));
    EXPECT_TRUE(isUsableLookImage(QStringLiteral("https://cdn.test/a.png")));
    // The last entry has a good prefix and a broken payload, so looking at the scheme alone is not
    // enough.
    for (const char* bad : {"", "  ", "file:///etc/passwd", "javascript:alert(1)", "relative/path.png",
                            "data:image/png;base64,%%"})
        EXPECT_FALSE(isUsableLookImage(QString::fromUtf8(bad))) << bad;
}

TEST(StyleReaders, ProductsKeepTheLookWhenAFieldHasTheWrongKind) {
    const Json body{
        {"status", "success"},
        {"image", "https://cdn.test/a.png"},
        {"product_details", Json::array({Json{{"id", 3},
                                              {"product_name", "Shirt"},
                                              {"price", 19.5},
                                              {"image", "https://cdn.test/s.png"},
                                              {"sku", 12345},
                                              {"category", "Tops"},
                                              {"redirect_url", "https://shop.test/s"}},
                                         Json("skip"), Json{{"title_string", "Shoes"}, {"price", "abc"}}})}};
    const auto r = tryParseRedesign(body, kBase);
    ASSERT_TRUE(r);
    // Three entries give two products. The bare string is dropped without a placeholder, so index
    // 1 is the "Shoes" entry.
    ASSERT_EQ(r->products.size(), 2);
    const StyleProductEntity& p = r->products[0];
    // A numeric id is turned into text, while the numeric sku below is read as absent. The
    // leniency belongs to the field, not to the reader as a whole.
    EXPECT_EQ(p.id, QString("3"));
    EXPECT_EQ(p.title, QString("Shirt"));
    EXPECT_DOUBLE_EQ(p.price, 19.5);
    EXPECT_EQ(p.sku, std::nullopt);
    EXPECT_EQ(p.category, QString("Tops"));
    // A price that is no number becomes 0 and the product stays in the list.
    EXPECT_EQ(r->products[1].price, 0);
    EXPECT_EQ(r->image, QString("https://cdn.test/a.png"));
}

TEST(StyleReaders, HistoryAndTotals) {
    const auto h = readHistory(
        Json{{"images", Json::array({Json{{"id", 1}, {"image_path", "https://cdn.test/1.png"}}, Json(4)})}});
    // The bare 4 in the list is skipped and does not spoil the entry before it.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].id, QString("1"));
    // A history of the wrong kind reads as an empty list, so callers need no separate failure
    // case.
    EXPECT_TRUE(readHistory(Json{{"images", "nope"}}).isEmpty());
    EXPECT_TRUE(readHistory(Json("text")).isEmpty());

    // Fills in just the price text and leaves the numeric price alone, so the totals below can
    // come from nothing but the text.
    auto priced = [](std::initializer_list<const char*> texts) {
        QList<StyleProductEntity> out;
        for (const char* t : texts) {
            StyleProductEntity p;
            p.priceText = QString::fromUtf8(t);
            out.append(p);
        }
        return out;
    };
    // 0.1 + 0.2 in floats is not 0.3; in cents it is.
    EXPECT_EQ(totalCents(priced({"0.1", "0.2"})), 30);
    // 4999 + 5990 + 12000 = 22989 cents. "120" has no decimal part and still counts as whole
    // dollars.
    EXPECT_EQ(totalCents(priced({"49.99", "59.90", "120"})), 22989);
    // The dollar sign and the comma are dropped, giving 102050. The empty text and "free" add 0,
    // and "9.995" rounds up to 1000, which makes 103050.
    EXPECT_EQ(totalCents(priced({"$1,020.50", "", "free", "9.995"})), 103050);
    EXPECT_EQ(formatCents(22989), QString("$229.89"));
}

}  // namespace style_readers_test
