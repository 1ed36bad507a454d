// A theme switch makes the views that took their colours from the old theme anew (the desktop's
// own switch under "System", or a choice in the settings); the control the keyboard had got to
// keeps the focus and its ring in the new view: the spaces' introduction ("Try it" lost both), a
// home chip and a sidebar row.
#include "core/routes/app_router.h"
#include "core/storage/local_store.h"
#include "core/theme/theme_cubit.h"
#include "features/routes/tests/boot_fixture.h"
#include "testing/helpers/app_walkthrough.h"
#include "ui_kit/components/dialogs/tovik_feature_intro_dialog.h"
#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QApplication>
#include <QTest>

namespace tovik::app {
namespace {

struct ThemeKeepsFocus : BootFixture {
    static QString nameOf(const QWidget* w) {
        if (!w) return QStringLiteral("(none)");
        if (!w->accessibleName().isEmpty()) return w->accessibleName();
        if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) return b->text();
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    bool ringOn(QWidget* w) const {
        const auto* ring = window->findChild<ui::FocusRing*>();
        return ui::FocusRing::drawsOwnFocusRing(w) || (ring && ring->target() == w);
    }
    // Tabs until a control under `within` that `wanted` accepts has the focus.
    bool tabTo(QWidget* within, const std::function<bool(QWidget*)>& wanted) {
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(focused() ? focused() : window.get(), Qt::Key_Tab);
            test::settle();
            if (focused() && within->isAncestorOf(focused()) && wanted(focused())) return true;
        }
        return false;
    }
};

TEST_F(ThemeKeepsFocus, AThemeSwitchKeepsTheFocusedControlAndItsRing) {
    bootShown({1280, 800});
    QApplication::setActiveWindow(window.get());
    signIn();
    auto theme = locator().get<core::ThemeCubit>();
    const struct {
        const char* name;
        std::function<QWidget*()> open;  // the view the focus is walked into
        std::function<bool(QWidget*)> control;
    } cases[] = {
        {"spaces introduction",
         [&]() -> QWidget* {
             core::LocalStore::featureIntros().setValue(Json{{"is_space_introduced", false}});
             core::AppRouter::router()->go("/space");
             ui::TovikFeatureIntroDialog* intro = nullptr;
             test::spinUntil([&] { return (intro = test::firstShown<ui::TovikFeatureIntroDialog>(window.get())); });
             test::spinUntil([] { return false; }, std::chrono::milliseconds(900));  // the cards fan out
             return intro;
         },
         [](QWidget* w) { return nameOf(w) == u"Try it"; }},
        {"home chip",
         [&]() -> QWidget* {
             core::AppRouter::router()->go("/home");
             test::settle();
             return window.get();
         },
         [](QWidget* w) { return nameOf(w) == u"Brainstorm"; }},
        {"sidebar row", [&]() -> QWidget* { return window.get(); },
         [](QWidget* w) { return w->objectName() == u"history-menu"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSync(theme->setTheme(core::AppThemeType::light));
        test::settle();
        QWidget* view = c.open();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(tabTo(view, c.control));
        const QString name = nameOf(focused());
        const QString kind = QString::fromLatin1(focused()->metaObject()->className());
        ASSERT_TRUE(ringOn(focused()));
        for (const auto next : {core::AppThemeType::blueHaze, core::AppThemeType::dark}) {
            test::runSync(theme->setTheme(next));
            test::settle();
            QTest::qWait(50);
            test::settle();
            QWidget* now = focused();
            if (!now) {
                ADD_FAILURE() << "the focus went with the old view";
                break;
            }
            EXPECT_TRUE(view->isAncestorOf(now)) << nameOf(now).toStdString();
            EXPECT_EQ(QString::fromLatin1(now->metaObject()->className()).toStdString(), kind.toStdString());
            EXPECT_EQ(nameOf(now).toStdString(), name.toStdString());
            EXPECT_TRUE(ringOn(now)) << "no ring on " << nameOf(now).toStdString();
        }
        if (auto* intro = qobject_cast<ui::TovikFeatureIntroDialog*>(view)) {
            ASSERT_TRUE(ui::popRoute(intro));
            ASSERT_TRUE(test::spinUntil(
                [&] { return test::firstShown<ui::TovikFeatureIntroDialog>(window.get()) == nullptr; }));
        }
    }
    test::runSync(theme->setTheme(core::AppThemeType::light));
}

}  // namespace
}  // namespace tovik::app

namespace tovik::app {
namespace {

// A theme chosen from the keyboard in the settings (Tab to its card, Space) leaves the focus on
// that card of the pane made anew, so the next Tab goes on from there.
TEST_F(ThemeKeepsFocus, AThemeChosenByKeyboardKeepsTheFocusOnItsCard) {
    bootShown({1280, 800});
    QApplication::setActiveWindow(window.get());
    signIn();
    core::AppRouter::router()->go("/settings-main");
    ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), "settings-theme-card-dark") != nullptr; }));
    ASSERT_TRUE(tabTo(window.get(), [](QWidget* w) { return w->objectName() == u"settings-theme-card-dark"; }));
    const QPointer<QWidget> before(focused());
    QTest::keyClick(focused(), Qt::Key_Space);
    ASSERT_TRUE(test::spinUntil([&] { return before.isNull() || !before->isVisible(); })) << "the pane was not made anew";
    test::settle();
    QTest::qWait(50);
    test::settle();
    QWidget* now = focused();
    ASSERT_NE(now, nullptr) << "the focus went with the old pane";
    EXPECT_EQ(now->objectName().toStdString(), "settings-theme-card-dark");
    EXPECT_TRUE(ringOn(now));
    test::runSync(locator().get<core::ThemeCubit>()->setTheme(core::AppThemeType::light));
}

}  // namespace
}  // namespace tovik::app
