/*
 * Tests how the main window sets up its plug-ins and its background, how another thread raises it,
 * and how links get from the command line to the application. AppDelegate::urlArguments picks the
 * URL-shaped arguments, openUrls passes them to a DeepLinkPlugin and raises the window through a
 * callback, and the plug-in keeps links until a handler is set. The window tests need a running
 * QApplication, which none of them creates, and the palette test changes that shared object, so it
 * has to put the old palette back.
 */
#include "host/main_window.h"
#include "host/app_delegate.h"
#include "host/deep_link_filter.h"
#include "host/deep_link_plugin.h"
#include "host/tests/channel_call.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QThread>
#include <thread>

namespace tovik::host {
namespace {

using testing::waitUntil;

TEST(MainWindow, RegistersThePlugInsInTheirOrder) {
    MainWindow window(nullptr);
    const QStringList names = window.plugins().names();
    // The indexes below count from 0, so with 33 names the last three are 30, 31 and 32. A plug-in
    // added or moved ahead of a checked one shifts it, and these numbers must move along.
    ASSERT_EQ(names.size(), 33);
    EXPECT_EQ(names.first(), "deep_link");
    EXPECT_EQ(names[19], "objectbox");
    EXPECT_EQ(names[21], "pdfium");
    EXPECT_EQ(names[30], "kiv_webview");
    EXPECT_EQ(names[31], "window_manager");
    EXPECT_EQ(names.last(), "window_to_front");
    // removeDuplicates returns how many entries it took out, so 0 means that no name is registered
    // twice. It changes the list, hence the copy.
    EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
    EXPECT_EQ(window.plugins().plugin("deep_link"), window.deepLinks());
    EXPECT_EQ(window.plugins().plugin("share"), nullptr);
}

TEST(MainWindow, ATransparentBackgroundIsReplacedAtTheNextShowing) {
    MainWindow window(nullptr);
    window.show();
    ASSERT_GT(window.palette().color(QPalette::Window).alpha(), 0);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::transparent);
    window.setPalette(p);
    window.setAttribute(Qt::WA_TranslucentBackground, true);
    // The background is repaired when the window is shown, and show() on a window already visible
    // would not be a new showing, so it is hidden first.
    window.hide();
    window.show();
    EXPECT_GT(window.palette().color(QPalette::Window).alpha(), 0);
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(window.autoFillBackground());
}

// The window's background follows the application palette (a theme switch), so the menu bar's
// text, taken from that palette, never stands light on light or dark on dark.
TEST(MainWindow, TheMenuBarTakesTheApplicationsWindowColour) {
    MainWindow window(nullptr);
    QMenuBar* bar = window.menuBar();
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x12, 0x12, 0x12));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    // Runs the pending events, so that whatever the window does in answer to the new palette is
    // done before the colours are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(0x12, 0x12, 0x12));
    EXPECT_EQ(bar->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The palette belongs to the whole process: left dark, it would reach the tests that run after
    // this one. The last check also shows that the bar follows the change back.
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->palette().color(QPalette::Window), before.color(QPalette::Window));
}

TEST(MainWindow, BringToFrontFromAnotherThreadDeminimisesWithoutWaiting) {
    MainWindow window(nullptr);
    window.showMinimized();
    ASSERT_TRUE(waitUntil([&] { return window.isMinimized(); }));
    // join() blocks the window's own thread, so a call that waited for that thread to do the work
    // would hang here for good.
    std::thread([] { bringMainWindowToFront(); }).join();  // returns before the window changes
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(waitUntil([&] { return !window.isMinimized() && window.isVisible(); }));
}

TEST(AppDelegate, RaisesOnceAndHandsEveryUrlOnInOrder) {
    DeepLinkPlugin links;
    int raised = 0;
    AppDelegate delegate(&links, [&] { ++raised; });
    QStringList received;

    delegate.openUrls({"myapp://merge?status=success"});  // before the application listens: kept
    EXPECT_EQ(links.pendingLinks(), QStringList{"myapp://merge?status=success"});
    // Setting the handler delivers the kept link within the call itself: no event loop runs before
    // the next check.
    links.setHandler([&](const QString& l) { received.append(l); });
    EXPECT_EQ(received, QStringList{"myapp://merge?status=success"});
    EXPECT_TRUE(links.pendingLinks().isEmpty());

    raised = 0;
    // Three links in one call raise the window once. The repeated link arrives twice, as
    // duplicates are not merged, so received grows from 1 to 3.
    delegate.openUrls({"myapp://auth?code=x", "myapp://auth?code=x", "https://example.com/a b"});
    EXPECT_EQ(raised, 1);
    // Links of forms the application does not handle are dropped.
    EXPECT_EQ(received,
              (QStringList{"myapp://merge?status=success", "myapp://auth?code=x", "myapp://auth?code=x"}));

    // A call without links still raises the window, taking the count from 1 to 2, and hands
    // nothing on.
    delegate.openUrls({});
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(received.size(), 3);
}

TEST(DeepLinkFilter, AcceptsOnlyTheFormsTheApplicationHandles) {
    // Most refused links differ from an accepted one in a single part: the host, an extra path, a
    // user, a port, a fragment, a space, the missing slashes or the length.
    const std::pair<QString, bool> cases[] = {
        {"myapp://auth?code=abc&state=xyz", true},
        {"myapp://auth", true},
        {"myapp://merge?status=success", true},
        {"MYAPP://auth?code=x", true},  // schemes are case-insensitive
        {"com.googleusercontent.apps.1234-test:/?code=a&state=b", true},
        {"myapp://evil?code=x", false},
        {"myapp://auth/extra?code=x", false},
        {"myapp://user@auth?code=x", false},
        {"myapp://auth:99?code=x", false},
        {"myapp://auth?code=x#frag", false},
        {"myapp://auth?code=a b", false},
        {"myapp:auth", false},
        {"https://example.com/", false},
        {"file:///etc/passwd", false},
        {"com.googleusercontent.apps.:/?code=a", false},
        {"com.googleusercontent.apps.x:/other?code=a", false},
        {"myapp://auth?code=" + QString(5000, 'a'), false},
        {"", false},
    };
    for (const auto& [link, accepted] : cases)
        EXPECT_EQ(acceptDeepLink(link), accepted) << link.left(80).toStdString();
}

TEST(AppDelegate, TakesOnlyUrlArgumentsFromTheCommandLine) {
    // Only the shape counts here: a scheme of more than one character that starts with a letter,
    // then a colon. So "C:\x" and "1abc:x" are left out, while "myapp:" stays although it names
    // nothing to open.
    const QStringList args{"/usr/bin/tovik",
                           "myapp://auth?code=x",
                           "--verbose",
                           "web_view_title_bar",
                           "/home/ann/file.txt",
                           "C:\\x",
                           "com.googleusercontent.apps.1-a:/oauth",
                           "1abc:x",
                           "myapp:"};
    EXPECT_EQ(AppDelegate::urlArguments(args),
              (QStringList{"myapp://auth?code=x", "com.googleusercontent.apps.1-a:/oauth", "myapp:"}));
    // The first entry is the program's name and is skipped even when it looks like a link.
    EXPECT_TRUE(AppDelegate::urlArguments({"myapp://only-the-program-name"}).isEmpty());
}

}  // namespace
}  // namespace tovik::host
