// The image-to-video reply readers: generation replies in their odd shapes, the history rows, and
// hostile bodies that must read as a failure.
#include "features/gpt_imagine/data/imagine_reply_readers.h"
#include "features/gpt_imagine/data/models/imagine_creation_model.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

namespace imagine_readers_test {

using namespace tovik;
using namespace tovik::gpt_imagine;

namespace {

// Holds the text as one JSON string, not parsed, so the readers themselves have to find any JSON
// inside it.
Json text(const std::string& t) {
    return Json(t);
}

}  // namespace

// Each row runs through normalizeReply and then readGenerationReply, and the whole result is
// compared: success, job id, message. A row's name is printed when it fails, since the loop hides
// which case it was.
TEST(ImagineReaders, GenerationReplies) {
    using R = ImagineGenerationResultEntity;
    // A numeric id comes out as text, so 123 is expected as "123". A failed status or a false
    // success drops the id even when the body carries one, so a caller never polls a refused job.
    const struct {
        const char* name;
        Json reply;
        R expected;
    } cases[] = {
        {"a word then JSON with a numeric id", text("ok {\"video_id\": 123}"), {true, "123", std::nullopt}},
        {"single-quoted id in HTML", Json{{"response", "<div data-video-id='456'>Rendering</div>"}},
         {true, "456", "Rendering"}},
        {"an id with a failed status", Json{{"video_id", "9"}, {"status", "FAILED"}}, {false, std::nullopt, std::nullopt}},
        {"<video without an id", Json{{"message", "<video src=x></video><p>Done</p>"}}, {true, std::nullopt, "Done"}},
        {"error colours", Json{{"response", "<div style='color:#F8D7DA'><script>x()</script><style>p{}</style>"
                                            "<video></video>Upload  failed</div>"}},
         {false, std::nullopt, "Upload failed"}},
        {"success false", Json{{"video_id", 5}, {"success", false}}, {false, std::nullopt, std::nullopt}},
        {"could not be processed", Json{{"video_id", 5}, {"response", "Image could NOT be processed"}},
         {false, std::nullopt, "Image could NOT be processed"}},
        {"empty body", Json(), {false, std::nullopt, std::nullopt}},
        {"plain text", text("  busy  "), {false, std::nullopt, "busy"}},
        {"videoid key", Json{{"videoid", 77}, {"status", "success"}}, {true, "77", std::nullopt}},
        {"xml declaration", Json{{"response", "<?xml version='1.0'?><?php x ?><video>Hi</video>"}},
         {true, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readGenerationReply(normalizeReply(c.reply)), c.expected) << c.name;
}

// The body's own words win over the exception's text, which is used when there is no body at all.
TEST(ImagineReaders, RejectedGenerationReadsTheBodyElseTheException) {
    EXPECT_EQ(readRejectedGeneration(Json{{"message", "<b>Quota</b> reached"}}, "x").message, QString("Quota reached"));
    EXPECT_EQ(readRejectedGeneration(Json(), "Server error occurred (500)").message,
              QString("Server error occurred (500)"));
    // A body that is present but holds nothing readable once its script is removed gives the fixed
    // text, not "y".
    EXPECT_EQ(readRejectedGeneration(Json{{"response", "<script>x</script>"}}, "y").message, kGenerationFailed);
    // An id inside a rejected body does not turn the rejection into a success.
    EXPECT_FALSE(readRejectedGeneration(Json{{"video_id", "1"}}, "z").succeeded);
}

TEST(ImagineReaders, HistoryRowsAndTheirFlags) {
    // Three elements go in: a full row, a bare string and a row with only a null prompt. The
    // string is skipped, so two rows come out and the null-prompt row moves up to index 1.
    const Json reply{{"data", Json::array({Json{{"id", 7}, {"is_fav", 1}, {"v_upload_status", "1"},
                                                 {"vedimgurl", "https://cdn.test/7.mp4"}, {"isvideo", true},
                                                 {"is_deleted", "true"}, {"videoid", 70}},
                                           Json("skipped"), Json{{"prompt", nullptr}}})}};
    const QList<ImagineCreationEntity> rows = readCreations(normalizeReply(reply));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].creationId, QString("7"));
    EXPECT_FALSE(rows[0].isFavourite);  // the number 1 is not the text 1
    EXPECT_FALSE(rows[0].isDeleted);    // nor is the word true
    EXPECT_TRUE(rows[0].isVideo);
    EXPECT_TRUE(rows[0].isReady());
    EXPECT_EQ(rows[0].videoJobId, QString("70"));
    // A row without an id is kept and its id is empty; a null prompt reads as no value, not as the
    // word null.
    EXPECT_EQ(rows[1].creationId, QString());
    EXPECT_EQ(rows[1].requestPrompt, std::nullopt);
    // Written back and read again, a row is the same value.
    EXPECT_EQ(creationFromJson(creationToJson(rows[0])), rows[0]);
    // A data field that is not a list reads as an empty history and does not throw.
    EXPECT_TRUE(readCreations(normalizeReply(Json{{"data", "nope"}})).isEmpty());
}

TEST(ImagineReaders, HostileBodiesReadAsFailures) {
    // Ten mebibytes of opening braces with no closing one, so no complete object can be cut out of
    // the text.
    const std::string braces(10 * 1024 * 1024, '{');
    EXPECT_FALSE(readGenerationReply(normalizeReply(text(braces))).succeeded);
    // This one is balanced JSON, but 100000 arrays deep. Code that recursed once per level could
    // run out of stack, so the test also needs the process to survive the read.
    std::string deep(100000, '[');
    deep = "{\"a\":" + deep + std::string(100000, ']') + "}";
    EXPECT_FALSE(readGenerationReply(normalizeReply(text(deep))).succeeded);
}

}  // namespace imagine_readers_test
