// The desktop window: Help > About shows its dialog over the pages and Close dismisses it; Escape,
// Alt+Left and the mouse's back button leave a pushed page, after a dialog above it.
#include "sidebar/ui/desktop/desktop_window.h"
#include "core/routes/app_router.h"
#include "platform/router/router_view.h"
#include "sidebar/ui/desktop/back_keys.h"
#include "sidebar/ui/desktop/window_size_memory.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/back_handler.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tovik::sidebar {
namespace {

// The window over `router`, with the back keys installed, shown at 1000 x 600.
std::unique_ptr<QMainWindow> showWithBackKeys(Router* router) {
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new ui::AppTheme(new RouterView(router)));
    installBackKeys(window.get());
    window->resize(1000, 600);
    window->show();
    test::settle();
    return window;
}

// The last shown field of the window, given the focus.
QLineEdit* focusShownField(QWidget& window) {
    QLineEdit* shown = nullptr;
    for (auto* f : window.findChildren<QLineEdit*>())
        if (f->isVisible()) shown = f;
    shown->setFocus();
    return shown;
}

// The window comes back at the size it had when the last run ended (1000 x 600 the first time),
// never under the minimum, maximised when it was.
TEST(DesktopWindow, RemembersItsSizeBetweenRuns) {
    QTemporaryDir dir;
    const QString file = dir.filePath("window.ini");
    const auto open = [&] {
        auto window = std::make_unique<QMainWindow>();
        configureDesktopWindow(window.get(), "Tovik", file);
        EXPECT_TRUE(test::spinUntil([&] { return window->isVisible(); }));
        test::settle();
        return window;
    };
    {
        auto window = open();
        EXPECT_EQ(window->size(), QSize(kInitialWidth, kInitialHeight));
        window->resize(1234, 777);
        test::settle();
        window->close();
    }
    // Within the screen (the test screen is 800 x 800).
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(open()->size(), QSize(1234, 777).boundedTo(screen));
    {
        // A resize that settles is kept even without a close (the run may end otherwise).
        auto window = open();
        window->resize(1100, 700);
        ASSERT_TRUE(test::spinUntil([&] { return WindowSizeMemory::read(file)->size == QSize(1100, 700); }));
    }
    WindowSizeMemory::write(file, {QSize(300, 200), false});
    EXPECT_EQ(open()->size(), QSize(kMinimumWidth, kMinimumHeight));
    WindowSizeMemory::write(file, {QSize(1100, 700), true});
    EXPECT_TRUE(open()->windowState().testFlag(Qt::WindowMaximized));
    // No file named: nothing is read or kept.
    auto window = std::make_unique<QMainWindow>();
    configureDesktopWindow(window.get(), "Tovik", QString());
    EXPECT_EQ(window->size(), QSize(kInitialWidth, kInitialHeight));
}

TEST(DesktopWindow, HelpAboutShowsTheDialogAndCloseDismissesIt) {
    std::vector<Route> routes;
    routes.push_back(GoRoute{.path = "/home",
                             .name = "home",
                             .builder = [](const RouteState&) -> QWidget* { return new QLabel("home"); },
                             .routes = {}});
    auto* router = core::AppRouter::initialize(std::move(routes));
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new ui::AppTheme(new RouterView(router)));
    window->resize(1000, 600);
    window->show();
    test::settle();
    AppDesktopMenuActions::onAbout(window.get());
    test::settle();
    auto* dialog = window->findChild<ui::TovikAppDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return dialog->isVisible() && dialog->height() > 40; }));
    auto* version = dialog->findChild<QLabel*>("about-version");
    ASSERT_NE(version, nullptr);
    // The licences of the bundled works open under the version.
    auto* licences = dialog->findChild<QPlainTextEdit*>("about-licence-text");
    ASSERT_NE(licences, nullptr);
    EXPECT_FALSE(licences->isVisible());
    QTest::mouseClick(dialog->findChild<QWidget*>("about-licences"), Qt::LeftButton);
    EXPECT_TRUE(licences->isVisible());
    EXPECT_TRUE(licences->toPlainText().contains("SIL OPEN FONT LICENSE Version 1.1"));
    EXPECT_TRUE(licences->toPlainText().contains("Latin Modern Math\n\nThe primary math font."));
    EXPECT_TRUE(version->isVisible());
    EXPECT_TRUE(version->text().startsWith("App version: "));
    EXPECT_GT(version->width(), 0);
    QAbstractButton* close = nullptr;
    for (auto* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == "Close") close = b;
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    // On a low window the open licences leave Close in view: the dialog does not scroll.
    window->resize(1000, 460);
    test::settle();
    const QRect closeBox(close->mapTo(dialog, QPoint()), close->size());
    EXPECT_TRUE(dialog->rect().contains(closeBox)) << closeBox.y() << " in " << dialog->height();
    for (auto* area : dialog->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<ui::TovikAppDialog*>() == nullptr; }));
    window.reset();
    core::AppRouter::reset();
}

TEST(DesktopWindow, BackKeysLeaveAPushedPageAfterADialogAbove) {
    std::vector<Route> routes;
    for (const char* path : {"/home", "/settings-main"})
        routes.push_back(GoRoute{.path = path,
                                 .name = path,
                                 .builder = [](const RouteState&) -> QWidget* { return new QLineEdit; },
                                 .routes = {}});
    auto* router = core::AppRouter::initialize(std::move(routes));
    auto window = showWithBackKeys(router);
    const auto focusedField = [&] { return focusShownField(*window); };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Alt+Left", Qt::Key_Left, Qt::AltModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        router->push("/settings-main");
        test::settle();
        QTest::keyClick(focusedField(), k.key, k.mods);
        test::settle();
        EXPECT_EQ(router->location(), "/home");
    }
    QTest::keyClick(focusedField(), Qt::Key_Escape);  // the first page stays
    EXPECT_EQ(router->location(), "/home");
    router->push("/settings-main");
    test::settle();
    QTest::mouseClick(focusedField(), Qt::BackButton);
    test::settle();
    EXPECT_EQ(router->location(), "/home");

    // A dialog above the page takes the first Escape.
    router->push("/settings-main");
    test::settle();
    AppDesktopMenuActions::onAbout(window.get());
    test::settle();
    ASSERT_NE(window->findChild<ui::TovikAppDialog*>(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<ui::TovikAppDialog*>() == nullptr; }));
    EXPECT_EQ(router->location(), "/settings-main");
    QTest::keyClick(focusedField(), Qt::Key_Escape);
    test::settle();
    EXPECT_EQ(router->location(), "/home");
    window.reset();
    core::AppRouter::reset();
}

}  // namespace
}  // namespace tovik::sidebar

namespace tovik::sidebar {
namespace {

TEST(DesktopWindow, BackKeysAskThePageOnScreenFirst) {
    // The pushed page takes every second back itself (a wizard restarting instead of leaving);
    // the page under it, hidden, is never asked.
    int taken = 0, hiddenAsked = 0;
    bool take = true;
    std::vector<Route> routes;
    routes.push_back(GoRoute{.path = "/home",
                             .name = "home",
                             .builder = [&](const RouteState&) -> QWidget* {
                                 auto* w = new QLineEdit;
                                 new ui::BackHandler(w, [&] { return ++hiddenAsked, false; });
                                 return w;
                             },
                             .routes = {}});
    routes.push_back(GoRoute{.path = "/style-gpt",
                             .name = "style",
                             .builder = [&](const RouteState&) -> QWidget* {
                                 auto* w = new QLineEdit;
                                 new ui::BackHandler(w, [&] {
                                     if (!take) return false;
                                     ++taken;
                                     take = false;
                                     return true;
                                 });
                                 return w;
                             },
                             .routes = {}});
    auto* router = core::AppRouter::initialize(std::move(routes));
    auto window = showWithBackKeys(router);
    const auto field = [&] { return focusShownField(*window); };
    const std::function<void()> backs[] = {
        [&] { QTest::keyClick(field(), Qt::Key_Escape); },
        [&] { QTest::keyClick(field(), Qt::Key_Left, Qt::AltModifier); },
        [&] { QTest::mouseClick(field(), Qt::BackButton); },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        router->push("/style-gpt");
        take = true;
        test::settle();
        backs[i]();
        test::settle();
        EXPECT_EQ(router->location(), "/style-gpt");  // taken by the page
        EXPECT_EQ(taken, i + 1);
        backs[i]();
        test::settle();
        EXPECT_EQ(router->location(), "/home");  // let through: the route pops
    }
    EXPECT_EQ(hiddenAsked, 0);
    window.reset();
    core::AppRouter::reset();
}

}  // namespace
}  // namespace tovik::sidebar
