#include "rovivod_ai/src/data/system/qt_desktop_sources.h"
#include "rovivod_ai/src/domain/tools/system/desktop_action_tools.h"

#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using tovik::test::runSync;

TEST(ClipboardToolsTest, RoundTripLimitsAndClearing) {
    auto clipboard = std::make_shared<QtClipboardSource>();
    SetClipboardTextTool set(clipboard);
    GetClipboardTextTool get(clipboard);
    EXPECT_EQ(runSync(set.execute(Json{{"text", "  spaced  "}})).message, "Clipboard updated.");
    const AgentToolResult read = runSync(get.execute(Json::object()));
    EXPECT_EQ(read.message, "  spaced  ");  // taken unchanged, not trimmed
    EXPECT_EQ(read.data["truncated"], false);

    EXPECT_EQ(runSync(set.execute(Json{{"text", std::string(100001, 'x')}})).message,
              "Clipboard text is longer than 100000 characters.");
    EXPECT_EQ(runSync(get.execute(Json::object())).message, "  spaced  ");  // left unchanged
    EXPECT_TRUE(runSync(set.execute(Json{{"text", std::string(100000, 'y')}})).success);
    EXPECT_EQ(runSync(get.execute(Json::object())).data["length"], 100000);

    const AgentToolResult cleared = runSync(set.execute(Json{{"copy", ""}}));
    EXPECT_EQ(cleared.message, "Clipboard cleared.");
    EXPECT_EQ(cleared.data["length"], 0);
    EXPECT_EQ(runSync(get.execute(Json::object())).message, "Clipboard has no text.");
    EXPECT_EQ(set.refusal(Json::object()).value_or(""), "Missing required \"text\" argument.");
}

TEST(ScreenCaptureToolTest, SavesAPngAndNeverReplacesAFile) {
    QTemporaryDir dir;
    CaptureScreenTool tool(std::make_shared<QtScreenCapturer>());
    const QString path = dir.path() + "/new/folder/shot.png";
    const AgentToolResult shot = runSync(tool.execute(Json{{"path", json::toStdString(path)}}));
    ASSERT_TRUE(shot.success) << shot.message.toStdString();
    EXPECT_EQ(shot.message, "Screenshot saved to " + path + ".");
    EXPECT_FALSE(QImage(path).isNull());
    EXPECT_EQ(runSync(tool.execute(Json{{"path", json::toStdString(path)}})).message,
              "A file already exists at " + path + ".");
    EXPECT_FALSE(runSync(tool.execute(Json{{"path", json::toStdString(dir.path() + "/x.txt")}})).success);
    EXPECT_TRUE(QtScreenCapturer::defaultPath().contains("/Desktop/screenshot_"));
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
