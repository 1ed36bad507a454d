/*
 * Exercises the clipboard and screenshot tools on the Qt sources themselves, with no fakes
 * between. The clipboard test writes through one tool and reads back through the other, so a
 * refused write shows as unchanged text. The screenshot test goes through approval, confirmation
 * and capture, then through the cases that must fail without leaving a file or folder behind.
 * Environment variables decide which kind of session the capturer believes it is in.
 */
#include "rovivod_ai/src/data/system/qt_desktop_sources.h"
#include "rovivod_ai/src/domain/tools/system/desktop_action_tools.h"

#include "rovivod_ai/tests/local_test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace tovik::rovivod_ai::test {
namespace {

using tovik::Json;
using tovik::test::runSync;

TEST(ClipboardToolsTest, RoundTripLimitsAndClearing) {
    // Both tools share this source, so what one sets the other reads.
    auto clipboard = std::make_shared<QtClipboardSource>();
    SetClipboardTextTool set(clipboard);
    GetClipboardTextTool get(clipboard);
    EXPECT_EQ(runSync(set.execute(Json{{"text", "  spaced  "}})).message, "Clipboard updated.");
    const AgentToolResult read = runSync(get.execute(Json::object()));
    EXPECT_EQ(read.message, "  spaced  ");  // taken unchanged, not trimmed
    EXPECT_EQ(read.data["truncated"], false);

    // One character over the limit is refused whole and not cut; exactly 100000 is accepted below.
    EXPECT_EQ(runSync(set.execute(Json{{"text", std::string(100001, 'x')}})).message,
              "Clipboard text is longer than 100000 characters.");
    EXPECT_EQ(runSync(get.execute(Json::object())).message, "  spaced  ");  // left unchanged
    EXPECT_TRUE(runSync(set.execute(Json{{"text", std::string(100000, 'y')}})).success);
    EXPECT_EQ(runSync(get.execute(Json::object())).data["length"], 100000);

    // An empty string is a request to clear, here under the other accepted key, "copy". Leaving
    // the text out altogether is an error, as the last check shows.
    const AgentToolResult cleared = runSync(set.execute(Json{{"copy", ""}}));
    EXPECT_EQ(cleared.message, "Clipboard cleared.");
    EXPECT_EQ(cleared.data["length"], 0);
    EXPECT_EQ(runSync(get.execute(Json::object())).message, "Clipboard has no text.");
    EXPECT_EQ(set.refusal(Json::object()).value_or(""), "Missing required \"text\" argument.");
}

TEST(ScreenCaptureToolTest, SavesAPngInAnExistingFolderAndNeverReplacesAFile) {
    QTemporaryDir dir;
    // The temporary folder may be reached through a link, so the expected paths are built from the
    // resolved one.
    const QString root = QDir(dir.path()).canonicalPath();
    CaptureScreenTool tool(std::make_shared<QtScreenCapturer>());
    // Blank values keep a developer's own Wayland session from turning the capture into the
    // failure tested at the end.
    ScopedEnv session("XDG_SESSION_TYPE", ""), display("WAYLAND_DISPLAY", "");
    const QString path = root + "/shot.png";
    const Json args{{"path", json::toStdString(path)}};
    EXPECT_EQ(tool.approvalTargets(args), (QList<FolderApproval>{{FolderAccess::write, root}}))
        << "the folder it writes into is approved like any write";
    EXPECT_TRUE(tool.confirmThisCall(args));
    EXPECT_EQ(tool.confirmDetail(args), "A picture of your whole screen will be saved as " + path +
                                            ". The agent can then read it and send it to its service.");
    const AgentToolResult shot = runSync(tool.execute(args));
    ASSERT_TRUE(shot.success) << shot.message.toStdString();
    EXPECT_EQ(shot.message, "Screenshot saved to " + path + ".");
    // The file is read back as an image, since a success message alone would not prove that a
    // picture was written.
    EXPECT_FALSE(QImage(path).isNull());
    // The same call again must fail, because the first one has created the file.
    EXPECT_EQ(runSync(tool.execute(args)).message, "A file already exists at " + path + ".");
    EXPECT_FALSE(runSync(tool.execute(Json{{"path", json::toStdString(root + "/x.txt")}})).success);

    // No folder is made on the way, and nothing is written where it would have gone.
    const QString nested = root + "/new/folder/shot.png";
    // The missing folder is reported before the call and by the call itself.
    EXPECT_TRUE(tool.refusal(Json{{"path", json::toStdString(nested)}}).has_value());
    EXPECT_FALSE(runSync(tool.execute(Json{{"path", json::toStdString(nested)}})).success);
    EXPECT_FALSE(QFileInfo::exists(root + "/new"));
    EXPECT_TRUE(CaptureScreenTool::defaultName().startsWith("screenshot_"));

    // A Wayland session says why there is no picture, and writes nothing.
    ScopedEnv wayland("XDG_SESSION_TYPE", "wayland");
    const QString elsewhere = root + "/wayland.png";
    EXPECT_EQ(
        runSync(tool.execute(Json{{"path", json::toStdString(elsewhere)}})),
        AgentToolResult::failure("Could not capture the screen: this Wayland session lets no program read "
                                 "the screen on its own (the desktop's own screenshot tool can)."));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

}  // namespace
}  // namespace tovik::rovivod_ai::test
