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
#include "ui_kit/src/theme/contrast.h"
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

double contrast(QRgb a, QRgb b) {
    return ui::contrastRatio(QColor(a), QColor(b));
}

// The text a widget shows, when it is one that shows text.
QString shownText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->pixmap().isNull() ? l->text() : QString();
    if (auto* t = qobject_cast<const ui::TovikText*>(w)) return t->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    return {};
}

// What of `w` the window shows (its parents clip it).
QRect visibleRect(const QWidget* w) {
    QWidget* window = w->window();
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r & window->rect();
}

struct Shortfall {
    QString text;
    double ratio;
};

// The colour most pixels of `r` (window coordinates) have in `shot`; `counts`, when given, gets
// every colour's count.
QRgb mostCommonColour(const QImage& shot, const QRect& r, double scale, QHash<QRgb, int>* counts = nullptr) {
    QHash<QRgb, int> local;
    QHash<QRgb, int>& c = counts ? *counts : local;
    const QRect px(QPoint(int(r.left() * scale), int(r.top() * scale)),
                   QPoint(int(r.right() * scale), int(r.bottom() * scale)));
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x) ++c[shot.pixel(x, y)];
    QRgb most = 0;
    int count = -1;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (it.value() > count) count = it.value(), most = it.key();
    return most;
}

QList<Shortfall> lowContrastTexts(QWidget* window) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = shot.width() / double(window->width());
    QList<Shortfall> low;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window) continue;
        const QString text = shownText(w).trimmed();
        if (text.isEmpty()) continue;
        const QRect r = visibleRect(w);
        if (r.height() < 8 || r.width() < 8) continue;
        QHash<QRgb, int> counts;
        const QRgb background = mostCommonColour(shot, r, scale, &counts);
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrast(it.key(), background));
        if (best < 4.5) low.append({text.left(40), best});
    }
    return low;
}

std::string describe(const QList<Shortfall>& low) {
    std::string out;
    for (const auto& s : low) out += "\n  \"" + s.text.toStdString() + "\" " + std::to_string(s.ratio);
    return out;
}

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
            EXPECT_TRUE(low.isEmpty()) << page << ":" << describe(low);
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
        EXPECT_TRUE(low.isEmpty()) << describe(low);
        EXPECT_TRUE(
            test::shotIfAsked(window.get(), dark ? "agent-switched-to-dark" : "agent-switched-to-light"));
    }
}

}  // namespace
}  // namespace tovik::app
