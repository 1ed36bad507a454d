// Every surface follows the theme: after a start with the dark theme stored, and after switching
// while running, each text on home, an answer, the history search and the agent page stands out
// from what is behind it by at least 4.5:1 (measured on the rendered window: the most common colour
// under the text against the text's most distant pixel).
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_preferences.h"
#include "core/theme/theme_scope.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "testing/helpers/shots.h"
#include "testing/helpers/text_contrast.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tovik::app {
namespace {

using test::describeShortfalls;
using test::lowContrastTexts;
using test::mostCommonColour;
using test::visibleRect;

struct ThemeContrast : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        qputenv("TOVIK_AGENT_BASE_URL", backend.baseUrl().toString().toUtf8());
    }

    // Visits each page and checks its texts; `theme` names the pass in failures.
    void checkPages(const char* theme) {
        SCOPED_TRACE(theme);
        const auto check = [&](const char* page) {
            test::settle();
            QTest::qWait(350);  // reveal and fade-ins end
            const auto low = lowContrastTexts(window.get());
            EXPECT_TRUE(low.isEmpty()) << page << ":" << describeShortfalls(low);
        };
        core::AppRouter::router()->go("/home");
        ASSERT_TRUE(test::spinUntil([&] { return root->findChild<QWidget*>("home-page") != nullptr; }));
        check("home");
        core::AppRouter::router()->go("/answer?chatId=seed-trip");
        ASSERT_TRUE(test::spinUntil([&] {
            for (auto* w : root->findChildren<QWidget*>())
                if (w->isVisible() && w->accessibleName() == "Copy") return true;
            return false;
        }));
        check("answer");
        core::AppRouter::router()->go("/history-search");
        ASSERT_TRUE(
            test::spinUntil([&] { return root->findChild<QLineEdit*>("history-search-field") != nullptr; }));
        root->findChild<QLineEdit*>("history-search-field")->setText("Lisbon");
        ASSERT_TRUE(
            test::spinUntil([&] { return root->findChild<QWidget*>("history-search-card") != nullptr; }));
        check("history search");
        core::AppRouter::router()->push("/rovivod-ai");
        check("agent");
        core::AppRouter::router()->pop();
    }
};

TEST_F(ThemeContrast, EveryPageReadsInBothThemesAfterAStartAndWhileRunning) {
    afterStorage = []() -> QCoro::Task<void> { co_await core::LocalThemePreferences().saveTheme("dark"); };
    bootShown({1400, 900});
    signIn();
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_TRUE(test::spinUntil([&] { return history->sidebarGroups().size() >= 2; }));
    auto cubit = locator().get<core::ThemeCubit>();
    ASSERT_EQ(cubit->state().type, core::AppThemeType::dark);
    EXPECT_TRUE(core::ThemeScope::of(root->findChild<QWidget*>("home-page")).isDark());
    checkPages("dark after a start");
    test::runSync(cubit->setTheme(core::AppThemeType::light));
    checkPages("light while running");
    test::runSync(cubit->setTheme(core::AppThemeType::dark));
    checkPages("dark while running");
}

// Switched while the agent page is open: its panels, the roster and the account tile take the new
// theme at once (colours read when they were made had kept the right panel and the account tile
// light in the dark theme, their texts unreadable).
TEST_F(ThemeContrast, TheAgentPageFollowsAThemeSwitchedWhileItIsOpen) {
    afterStorage = []() -> QCoro::Task<void> {
        core::LocalStore::featureIntros().setValue(Json{{"is_rovivod_introduced", true}});
        co_return;
    };
    bootShown({1400, 900});
    signIn();
    core::AppRouter::router()->go("/rovivod-ai");
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* panel = root->findChild<QWidget*>("workspace-right-panel");
            return panel && panel->isVisible();
        },
        std::chrono::seconds(15)));
    auto cubit = locator().get<core::ThemeCubit>();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        test::runSync(cubit->setTheme(dark ? core::AppThemeType::dark : core::AppThemeType::light));
        test::settle();
        QTest::qWait(350);
        const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double scale = shot.width() / double(window->width());
        for (const char* name : {"workspace-right-panel", "agentRosterSidebar", "userProfileTile",
                                 "userCircle", "connectAppsPill"}) {
            auto* w = root->findChild<QWidget*>(name);
            ASSERT_TRUE(w && w->isVisible()) << name;
            const QColor background = QColor::fromRgb(mostCommonColour(shot, visibleRect(w), scale));
            EXPECT_EQ(background.lightnessF() < 0.5, dark) << name << " " << background.name().toStdString();
        }
        const auto low = lowContrastTexts(window.get());
        EXPECT_TRUE(low.isEmpty()) << describeShortfalls(low);
        EXPECT_TRUE(
            test::shotIfAsked(window.get(), dark ? "agent-switched-to-dark" : "agent-switched-to-light"));
    }
}

}  // namespace
}  // namespace tovik::app
