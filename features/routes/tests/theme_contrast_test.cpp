// Every surface follows the theme: after a start with the dark theme stored, and after switching
// while running, each text on home, an answer, the history search and the agent page stands out
// from what is behind it by at least 4.5:1 (measured on the rendered window: the most common colour
// under the text against the text's most distant pixel).
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_preferences.h"
#include "core/theme/theme_scope.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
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
        const QRect px(QPoint(int(r.left() * scale), int(r.top() * scale)),
                       QPoint(int(r.right() * scale), int(r.bottom() * scale)));
        QHash<QRgb, int> counts;
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x) ++counts[shot.pixel(x, y)];
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) most = it.value(), background = it.key();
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

}  // namespace
}  // namespace tovik::app
