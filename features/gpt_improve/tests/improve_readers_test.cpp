// The tools' wire vocabulary and the reply readers: action codes, colour texts, option words,
// reply normalisation, history order and deletion statuses.
#include "features/gpt_improve/data/improve_reply_readers.h"
#include "features/gpt_improve/domain/improve_options.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace improve_readers_test {

using namespace tovik;
using namespace tovik::gpt_improve;

// Codes are matched as exact text: " 2" with its leading blank is not trimmed into improveQuality.
// Unknown codes, an empty text and a missing code end in removeBackground, so a caller cannot tell
// them from a real "1".
TEST(ImproveOptions, ActionCodesAreExactAndFallBackToRemoveBackground) {
    const std::pair<std::optional<QString>, ImproveToolType> cases[] = {
        {QStringLiteral("1"), ImproveToolType::removeBackground}, {QStringLiteral("2"), ImproveToolType::improveQuality},
        {QStringLiteral("3"), ImproveToolType::blurBackground},   {QStringLiteral("4"), ImproveToolType::aiEdit},
        {QStringLiteral("5"), ImproveToolType::createImage},      {QStringLiteral(" 2"), ImproveToolType::removeBackground},
        {QStringLiteral("6"), ImproveToolType::removeBackground}, {QStringLiteral(""), ImproveToolType::removeBackground},
        {std::nullopt, ImproveToolType::removeBackground},        {QStringLiteral("9"), ImproveToolType::removeBackground}};
    for (const auto& [code, tool] : cases) EXPECT_EQ(toolFromActionCode(code), tool) << code.value_or("none").toStdString();
    // A round trip over allTools(): a tool whose code toolFromActionCode does not know would come
    // back as removeBackground and fail here.
    for (ImproveToolType t : allTools()) EXPECT_EQ(toolFromActionCode(actionCodeOf(t)), t);
}

TEST(ImproveOptions, ColourTextsAndWireWords) {
    // Two upper-case hex digits per channel, with leading zeros kept: 0x0A gives "0A", not "A".
    EXPECT_EQ(colorText(QColor(0, 0, 255)), "#0000FF");
    EXPECT_EQ(colorText(QColor(0x0A, 0x0B, 0x0C, 10)), "#0A0B0C");  // alpha never part of it
    EXPECT_EQ(colorText(defaultFillColor()), "#B3D4FF");
    // The swatch test in improve_views_test.cpp loops over eight swatches and indexes this list,
    // so a new colour changes both places.
    EXPECT_EQ(fillColors().size(), 8);
    // The wire word and the label are separate texts for one mode: the first goes into the "mode"
    // field, the second is for display. Rewording a label must leave the wire word alone.
    EXPECT_EQ(wireOf(QualityEnhanceMode::digitalArt), "digital_art");
    EXPECT_EQ(labelOf(QualityEnhanceMode::digitalArt), "Digital Art");
    EXPECT_EQ(colorTypeOf(BgRemovalMode::color), "2");
    EXPECT_EQ(colorTypeOf(BgRemovalMode::transparent), "1");
    EXPECT_EQ(decompressText(true), "1");
}

TEST(ImproveReaders, RepliesAreNormalisedIntoResults) {
    struct Case {
        Json reply;
        // Not optional, unlike the other fields: a reply that carries no status compares equal to
        // the empty text.
        QString status;
        std::optional<QString> result, error;
        std::optional<int> type;
    };
    // A text reply is searched for an object: "INFO done {...}" loses its prefix and yields type 3
    // from "3", while "Service busy" and "{broken" become the error whole, under status "error". A
    // "message" counts as the error beside "fail" but not beside "success". The text "null" and a
    // blank result both read as no result, and a "Type" of "x" as no type. Null, a list and a
    // blank text give an empty entity, not an exception.
    const Case cases[] = {
        {Json("Service busy"), "error", std::nullopt, QStringLiteral("Service busy"), std::nullopt},
        {Json("INFO done {\"status\":\"success\",\"result\":\"https://x.test/r.png\",\"Type\":\"3\"}"), "success",
         QStringLiteral("https://x.test/r.png"), std::nullopt, 3},
        {Json("{broken"), "error", std::nullopt, QStringLiteral("{broken"), std::nullopt},
        {Json{{"status", "fail"}, {"message", "Quota"}}, "fail", std::nullopt, QStringLiteral("Quota"), std::nullopt},
        {Json{{"status", "success"}, {"message", "Quota"}}, "success", std::nullopt, std::nullopt, std::nullopt},
        {Json{{"status", "ok"}, {"result", "null"}, {"Type", "x"}}, "ok", std::nullopt, std::nullopt, std::nullopt},
        {Json{{"result", "  "}, {"Type", 2}}, "", std::nullopt, std::nullopt, 2},
        {Json(), "", std::nullopt, std::nullopt, std::nullopt},
        {Json::array({1, 2}), "", std::nullopt, std::nullopt, std::nullopt},
        {Json("   "), "", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The two steps belong together: the normaliser takes a reply of any shape, and the reader
        // takes what the normaliser returns.
        const ImproveImageResultEntity e = readImproveResult(normalizeImproveReply(c.reply));
        SCOPED_TRACE(c.reply.dump());
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.result, c.result);
        EXPECT_EQ(e.error, c.error);
        EXPECT_EQ(e.type, c.type);
    }
}

TEST(ImproveReaders, HistoryIsNewestFirstWithUndatedLastAndOddElementsSkipped) {
    // The entries stand in the order 1, 2, 3 and must come out reversed, so a reader that kept the
    // reply's order would fail. Dates come in two forms, with a blank or with "T" and "Z", and
    // both must be understood for 2024 to precede 2023.
    const Json reply{{"data",
                      Json::array({Json{{"id", 1}, {"uploaded_at", ""}},
                                   Json{{"id", 2}, {"uploaded_at", "2023-01-01 10:00:00"}, {"type", "4"}},
                                   Json::array({1}), 7,
                                   Json{{"id", 3}, {"uploaded_at", "2024-05-01T08:00:00Z"}, {"img_path", nullptr}}})}};
    const auto list = readImproveHistory(reply);
    // Five elements go in; the nested list and the bare 7 are dropped without failing the rest.
    // Fatal, because the lines below index the list.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, "3");
    EXPECT_EQ(list[1].id, "2");
    EXPECT_EQ(list[2].id, "1");
    // An empty date is read as no date, which is what sends entry 1 to the end.
    EXPECT_FALSE(list[2].uploadedAt);
    EXPECT_EQ(list[1].type, QStringLiteral("4"));
    EXPECT_TRUE(readImproveHistory(Json{{"data", {{"id", 1}}}}).isEmpty());  // "data" not a list
    // A picture path that is not a text fails the whole list.
    EXPECT_THROW(readImproveHistory(Json{{"data", Json::array({Json{{"id", 1}, {"img_path", 5}}})}}), ImproveFormatError);
}

TEST(ImproveReaders, DetailAndDeletion) {
    // The entry is taken from inside "data" when that is an object, and the number 7 becomes the
    // text "7".
    const auto nested = readImproveDetail(Json{{"data", {{"id", 7}, {"type", "4"}}}});
    EXPECT_EQ(nested.id, "7");
    EXPECT_EQ(nested.type, QStringLiteral("4"));
    // Here "data" is a list, so the entry is read from the top level instead.
    const auto top = readImproveDetail(Json{{"id", "9"}, {"data", Json::array()}});
    EXPECT_EQ(top.id, "9");
    // Confirmation needs "1" as text or number, or "Success". An "ok", a missing status and a bare
    // text such as "deleted" count as not deleted.
    const std::pair<Json, bool> statuses[] = {{Json{{"status", "1"}}, true},     {Json{{"status", 1}}, true},
                                              {Json{{"status", "Success"}}, true}, {Json{{"status", "ok"}}, false},
                                              {Json::object(), false},             {Json("deleted"), false}};
    for (const auto& [reply, ok] : statuses) EXPECT_EQ(isDeletionConfirmed(reply), ok) << reply.dump();
}

}  // namespace improve_readers_test
