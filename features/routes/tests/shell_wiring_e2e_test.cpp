// What the application's root places around every page, and the way back to an answer after a
// sign-in, in the whole application against the stand-in.
#include "core/connectivity/internet_connection_service.h"
#include "core/widgets/dismiss_keyboard.h"
#include "features/answer/public/guest_answer_session.h"
#include "features/answer/views/answer_page.h"
#include "features/answer/widgets/answer_html_view.h"
#include "features/home/views/home_page.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"
#include "sidebar/presentation/widgets/sidebar_view.h"
#include "ui_kit/components/feedback/global_internet_banner_listener.h"

#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>

namespace tovik::app {
namespace {

struct ShellWiring : PersonFixture {
    void SetUp() override {
        PersonFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(bootShown({1200, 800}));
        test::settle();
    }
    ui::GlobalInternetBannerListener* bannerListener() {
        return root->findChild<ui::GlobalInternetBannerListener*>();
    }
    bool bannerShown() {
        auto* l = bannerListener();
        return l && l->banner()->isVisible() && l->shownFraction() >= 1.0;
    }
};

// The stand-in stops answering: the banner slides in over the page; it answers again and Retry
// turns the banner into "Back Online", which slides out by itself.
TEST_F(ShellWiring, TheOfflineBannerFollowsTheStandIn) {
    auto* listener = bannerListener();
    ASSERT_NE(listener, nullptr);
    auto service = locator().get<core::InternetConnectionService>();
    ASSERT_TRUE(test::runSync(service->checkConnection()));
    EXPECT_FALSE(listener->banner()->isVisible());

    const quint16 port = backend.port();
    backend.stop();
    (void)service->checkConnection();  // what the periodic re-check runs
    ASSERT_TRUE(test::spinUntil([&] { return bannerShown(); }));
    EXPECT_TRUE(listener->isOffline());
    EXPECT_FALSE(listener->isBackOnline());
    // Across the top of the window, over the page, centred and at most 520 wide.
    const QRect at(listener->banner()->mapTo(window.get(), QPoint(0, 0)), listener->banner()->size());
    EXPECT_LE(at.top(), 60);
    EXPECT_NEAR(at.center().x(), window->width() / 2, 2);
    EXPECT_LE(at.width(), 520 + 20);
    if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
        window->grab().save(dir + QStringLiteral("/offline-banner-home.png"));

    ASSERT_EQ(backend.listen(port), port);
    auto* banner = listener->banner();
    const QPoint retry(banner->width() - 10 - 14 - 20, banner->height() / 2);
    QTest::mouseClick(banner, Qt::LeftButton, Qt::NoModifier, retry);
    ASSERT_TRUE(test::spinUntil([&] { return listener->isBackOnline(); }));
    EXPECT_TRUE(service->isConnected());
    ASSERT_TRUE(test::spinUntil([&] { return !listener->banner()->isVisible(); }, std::chrono::seconds(6)));
    EXPECT_FALSE(listener->isOffline());
}

// A guest's answer, "Get Started", a sign-in: the answer is on screen again, in the account.
TEST_F(ShellWiring, AGuestWhoSignsInFromAnAnswerIsBackOnIt) {
    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", p);
    auto* page = window->findChild<answer::AnswerPage*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        test::spinUntil([&] { return !page->cubit().state().isAnswering(); }, std::chrono::seconds(20)));
    auto session = locator().get<answer::GuestAnswerSession>();
    ASSERT_TRUE(test::spinUntil([&] { return !session->chatId().isEmpty(); }));
    const QString chatId = session->chatId();

    QAbstractButton* getStarted = nullptr;
    for (auto* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text() == "Get Started" || b->accessibleName() == "Get Started"))
            getStarted = b;
    ASSERT_NE(getStarted, nullptr);
    getStarted->click();
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/login"; }));
    ASSERT_NO_FATAL_FAILURE(submitDemoSignIn());
    ASSERT_TRUE(
        test::spinUntil([] { return QUrl(core::AppRouter::router()->location()).path() == "/answer"; },
                        std::chrono::seconds(10)));
    const QUrl back(core::AppRouter::router()->location());
    EXPECT_EQ(QUrlQuery(back).queryItemValue("chatId"), chatId);
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
    // The hold is taken: a later sign-in lands on the home page.
    EXPECT_FALSE(session->takeAnswerAfterLogin());
}

// A press on empty space of a page ends the editing of the focused field; a press inside it keeps it.
TEST_F(ShellWiring, APressOutsideTheFocusedFieldTakesItsFocus) {
    QWidget* field = nullptr;
    for (auto* w : window->findChildren<QWidget*>())
        if (w->isVisible() && core::isTextField(w) && w->focusPolicy() != Qt::NoFocus) field = w;
    ASSERT_NE(field, nullptr);
    window->activateWindow();
    field->setFocus();
    ASSERT_TRUE(test::spinUntil([&] { return field->hasFocus(); }));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
    EXPECT_TRUE(field->hasFocus());
    // A spot of the page that is no field: its own ground.
    QPoint empty;
    for (int i = 0; i < 40 * 30 && empty.isNull(); ++i) {
        const QPoint at(10 + (i % 40) * window->width() / 40, 10 + (i / 40) * window->height() / 30);
        QWidget* under = QApplication::widgetAt(window->mapToGlobal(at));
        // Nothing there takes the focus by a click of its own.
        bool takesFocus = !under || core::isTextField(under);
        for (QWidget* w = under; w && !takesFocus; w = w->parentWidget())
            takesFocus = (w->focusPolicy() & Qt::ClickFocus) != 0;
        if (!takesFocus) empty = at;
    }
    ASSERT_FALSE(empty.isNull());
    QWidget* under = QApplication::widgetAt(window->mapToGlobal(empty));
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(window.get(), empty));
    EXPECT_FALSE(field->hasFocus());
}

// A part of an answer's text selected with the mouse, then Ctrl+C: that part is on the clipboard
// (the Edit menu holds the same keys as window shortcuts); Ctrl+A then Ctrl+C copies it all.
TEST_F(ShellWiring, CtrlCCopiesTheSelectedPartOfAnAnswer) {
    prompt_bar::AnswerPrompt p;
    p.query = QStringLiteral("Cafes by the river in Lisbon");
    core::AppRouter::router()->go("/answer", p);
    QPointer<answer::AnswerHtmlView> view;
    const auto answered = [&] {
        view = nullptr;
        for (auto* v : window->findChildren<answer::AnswerHtmlView*>())
            if (v->isVisible() && v->plainText().size() > 40) view = v;
        auto* page = window->findChild<answer::AnswerPage*>();
        return view != nullptr && page && !page->cubit().state().isAnswering();
    };
    ASSERT_TRUE(test::spinUntil(answered, std::chrono::seconds(20)));
    test::settle();
    ASSERT_TRUE(answered());
    QApplication::clipboard()->clear();
    const QPoint from(2, 10);
    const QPoint to(view->width() / 3, 10);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    const QString part = view->selectedText();
    ASSERT_FALSE(part.isEmpty());
    ASSERT_LT(part.size(), view->plainText().size());
    ASSERT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), part);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().simplified(), view->plainText().simplified());
}

// The compact drawer stays unbuilt while it is closed; opened in a narrow window after a sign-in,
// it shows the account that signed in meanwhile and the destinations.
TEST_F(ShellWiring, TheDrawerOpenedAfterASignInShowsThatAccount) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QString name = core::UserProvider::displayName().value_or(QString());
    ASSERT_FALSE(name.isEmpty());
    window->setMinimumSize(0, 0);
    window->resize(560, 800);
    auto* shell = shown<sidebar::SidebarShellPage>("SidebarShellPage");
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return shell->isCompact(); }));
    EXPECT_EQ(shell->drawer()->findChild<QLabel*>("drawer-profile-name"), nullptr);
    shell->togglePanel();
    ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 1.0; }));
    auto* profile = shell->drawer()->findChild<QLabel*>("drawer-profile-name");
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isVisible());
    EXPECT_EQ(profile->text(), name);
    int tiles = 0;
    for (auto* b : shell->drawer()->findChildren<QAbstractButton*>())
        if (b->objectName().startsWith("tile-") && b->isVisible()) ++tiles;
    EXPECT_GE(tiles, 3);
}

// The home screen follows the window, not the page: at 700 the sidebar leaves the page under 600,
// yet the window is wide, so no menu button, the private chat keeps its text and the wide body
// fits; at 560 it is compact.
TEST_F(ShellWiring, TheHomeHeaderFollowsTheWindowsWidthBesideTheSidebar) {
    ASSERT_NO_FATAL_FAILURE(signIn());
    window->setMinimumSize(0, 0);
    struct Case {
        int windowWidth;
        bool compact;
    };
    for (const Case c : {Case{700, false}, Case{560, true}}) {
        SCOPED_TRACE(c.windowWidth);
        window->resize(c.windowWidth, 800);
        auto* shell = shown<sidebar::SidebarShellPage>("SidebarShellPage");
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return shell->isCompact() == c.compact; }));
        test::settle();
        home::HomePage* page = nullptr;
        for (auto* p : window->findChildren<home::HomePage*>())
            if (p->isVisible()) page = p;
        ASSERT_NE(page, nullptr);
        if (!c.compact) {  // the case where page and window disagree
            EXPECT_LT(page->width(), 600);
        }
        // The wide body fits the narrower page: nothing scrolls sideways.
        auto* body = page->findChild<QScrollArea*>("home-body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(shown<QAbstractButton>("home-menu") != nullptr, c.compact);
        auto* priv = shown<QAbstractButton>("private-chat");
        ASSERT_NE(priv, nullptr);
        EXPECT_EQ(priv->text().isEmpty(), c.compact);
        if (const QString dir = qEnvironmentVariable("TOVIK_SHOTS_DIR"); !dir.isEmpty())
            window->grab().save(dir + QStringLiteral("/home-header-%1.png").arg(c.windowWidth));
    }
}

}  // namespace
}  // namespace tovik::app
