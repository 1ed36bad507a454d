// The video-state reply as the answer's video card and the image-to-video assistant both read it:
// each status shape, the reply shapes the client may hand over, addresses that are never fetched,
// and a hostile body that must read as a job still rendering.
#include "features/answer/public/video_state.h"
#include "platform/json/json.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::answer;

// One equality covers the whole VideoState, so kind, address and message must all match. An
// expected value of {} is the default state, which stands for a video still rendering.
TEST(VideoStateReader, Replies) {
    using K = VideoState::Kind;
    // Status is matched in any letter case and the address is trimmed, so "Success" with a padded
    // address is ready. Without a status, success true still reads as rendering, while success
    // false alone is a failure. After a success a blank address keeps waiting, but a filled one
    // that is no web address is refused.
    const struct {
        const char* name;
        Json reply;
        VideoState expected;
    } cases[] = {
        {"ready", Json{{"status", "Success"}, {"videourl", " https://cdn.test/v.mp4 "}}, {K::ready, "https://cdn.test/v.mp4", {}}},
        {"blank address", Json{{"status", "SUCCESS"}, {"videourl", "   "}}, {}},
        {"only success false", Json{{"success", false}}, {K::failed, {}, kVideoFailedMessage}},
        {"error with message", Json{{"status", "error"}, {"message", "<p>Bad frame</p>"}}, {K::failed, {}, "Bad frame"}},
        {"ERROR with a response text", Json{{"status", "ERROR"}, {"response", "<b>Queue</b> full"}},
         {K::failed, {}, "Queue full"}},
        {"failed wins over an address", Json{{"status", "failed"}, {"videourl", "https://cdn.test/v.mp4"}},
         {K::failed, {}, kVideoFailedMessage}},
        {"processing", Json{{"status", "processing"}}, {}},
        {"no status", Json::object(), {}},
        {"success true without the status", Json{{"success", true}, {"videourl", "https://cdn.test/v.mp4"}}, {}},
        {"file: address is not fetched", Json{{"status", "success"}, {"videourl", "file:///etc/passwd"}}, {K::refused, {}, {}}},
        {"javascript: address", Json{{"status", "success"}, {"videourl", "javascript:alert(1)"}}, {K::refused, {}, {}}},
        {"FILE: in capitals", Json{{"status", "success"}, {"videourl", "FILE:///home/u/v.mp4"}}, {K::refused, {}, {}}},
        {"a share", Json{{"status", "success"}, {"videourl", "smb://host/share/v.mp4"}}, {K::refused, {}, {}}},
        {"a bare path", Json{{"status", "success"}, {"videourl", "/tmp/v.mp4"}}, {K::refused, {}, {}}},
        {"no host", Json{{"status", "success"}, {"videourl", "https://"}}, {K::refused, {}, {}}},
        // The client hands over a map, a text (when the server labels its JSON otherwise), or
        // anything else.
        {"JSON text", Json(R"({"status":"success","videourl":"https://cdn.test/v.mp4"})"),
         {K::ready, "https://cdn.test/v.mp4", {}}},
        {"a word then JSON", Json(R"(ok {"status":"failed"})"), {K::failed, {}, kVideoFailedMessage}},
        {"text that holds no object", Json("still working"), {}},
        {"a list", Json::array({Json{{"status", "success"}, {"videourl", "https://cdn.test/v.mp4"}}}), {}},
        {"empty body", Json(), {}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the printed name tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(readVideoState(c.reply), c.expected) << c.name;
}

TEST(VideoStateReader, HostileBodiesReadAsRendering) {
    // The brackets balance, so only the depth of 100000 levels is unusual. A parser that recursed
    // without a limit could exhaust the stack here.
    std::string deep(100000, '[');
    deep = "{\"a\":" + deep + std::string(100000, ']') + "}";
    EXPECT_EQ(readVideoState(normalizeReply(Json(deep))), VideoState{});
    // Ten mebibytes of opening braces with none closed: a search that started afresh at each brace
    // would take quadratic time.
    EXPECT_EQ(readVideoState(Json(std::string(10 * 1024 * 1024, '{'))), VideoState{});
}

// Plain http and a loopback host with a port pass too.
TEST(VideoStateReader, WebAddresses) {
    EXPECT_TRUE(isWebAddress("https://cdn.test/a.png"));
    EXPECT_TRUE(isWebAddress("http://127.0.0.1:8080/a"));
    for (const char* bad : {"file:///tmp/a.png", "/tmp/a.png", "javascript:alert(1)", "myapp://x", "smb://h/s",
                            "data:image/png;base64,AA==", "https://", ""})
        EXPECT_FALSE(isWebAddress(QString::fromUtf8(bad))) << bad;
}
