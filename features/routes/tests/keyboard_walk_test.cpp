// The keyboard alone through the application against the stand-in: Tab walks home, an answer,
// the history search and the agent page in reading order, every control it reaches shows a ring,
// Enter and Space work them, and Escape leaves a pushed page. Each walk is printed, control by
// control.
#include "sidebar/ui/desktop/keyboard_walk.h"
#include "features/answer/widgets/answer_actions.h"
#include "features/routes/tests/boot_fixture.h"
#include "sidebar/presentation/pages/chat_history_shell.h"
#include "ui_kit/src/widgets/focus_ring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <cstdio>

namespace tovik::app {
namespace {

QString nameOf(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (!w->toolTip().isEmpty()) return w->toolTip();
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) return b->text();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

struct KeyboardWalk : BootFixture {
    void SetUp() override {
        BootFixture::SetUp();
        qputenv("TOVIK_AGENT_BASE_URL", backend.baseUrl().toString().toUtf8());
    }

    QWidget* focused() const { return QApplication::focusWidget(); }

    void press(Qt::Key key) {
        QTest::keyClick(focused() ? focused() : window.get(), key);
        test::settle();
    }

    // Tab until the walk comes back to its first control (at most `limit` steps); every control
    // reached shows a ring, its own or the window's.
    QStringList walk(const char* page, int limit = 400) {
        QStringList names;
        std::printf("== %s\n", page);
        for (int i = 0; i < limit; ++i) {
            press(Qt::Key_Tab);
            QWidget* now = focused();
            // Back at the first control (a rebuilt sidebar has new widgets: by its name).
            if (!now || (!names.isEmpty() && nameOf(now) == names.first())) break;
            const auto* ring = window->findChild<ui::FocusRing*>();
            EXPECT_TRUE(ui::FocusRing::drawsOwnFocusRing(now) || (ring && ring->target() == now))
                << "no ring on " << nameOf(now).toStdString();
            names.append(nameOf(now));
            std::printf("%3d %s\n", i + 1, qPrintable(names.last()));
        }
        return names;
    }

    // Whether `expected` occur in `names` in this order (others may stand between).
    static bool inOrder(const QStringList& names, const QStringList& expected) {
        qsizetype at = 0;
        for (const QString& e : expected) {
            at = names.indexOf(e, at);
            if (at < 0) return false;
            ++at;
        }
        return true;
    }

    void focusOn(const QString& name) {
        for (int i = 0; i < 400 && nameOf(focused()) != name; ++i) press(Qt::Key_Tab);
        ASSERT_EQ(nameOf(focused()), name);
    }
};

TEST_F(KeyboardWalk, TabReachesEveryControlOfHomeAnAnswerTheHistoryAndTheAgentInReadingOrder) {
    bootShown({1400, 900});
    QApplication::setActiveWindow(window.get());
    signIn();
    auto* history = root->findChild<sidebar::ChatHistoryShell*>();
    ASSERT_TRUE(test::spinUntil([&] { return history->sidebarGroups().size() >= 2; }));
    test::settle();
    if (focused()) focused()->clearFocus();

    // Home: the sidebar from the top, then the page's header, chips, cards and prompt bar.
    const QStringList stops = [&] {
        QStringList out;
        for (QWidget* w : sidebar::tabStops(window.get())) out.append(nameOf(w));
        return out;
    }();
    const QStringList home = walk("home");
    EXPECT_TRUE(inOrder(home, {"New Chat", "Spaces", "Rovivod AI", "GPTs", "Search history", "Demo User",
                               "Private chat", "Brainstorm", "Summarize Text", "Prompt", "Filters",
                               "Voice input", "Voice mode", "Plan a three-day trip to Lisbon", "Actions"}))
        << home.join(" | ").toStdString();
    EXPECT_EQ(home.first(), "New Chat");
    // "Private chat" comes among the first stops, not after the whole history.
    EXPECT_LT(home.indexOf("Private chat"), 15) << home.join(" | ").toStdString();
    for (const QString& stop : stops) EXPECT_TRUE(home.contains(stop)) << stop.toStdString();

    // Space on a chip selects it; Enter on a sidebar tile goes there.
    focusOn("Brainstorm");
    press(Qt::Key_Space);
    EXPECT_TRUE(test::spinUntil([&] { return root->findChild<QWidget*>("home-suggestions") != nullptr; }));
    focusOn("GPTs");
    press(Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/explore-gpt"; }));

    // An answer: its bar, the question, the actions and the prompt bar; Enter works a plain control.
    core::AppRouter::router()->go("/answer?chatId=seed-trip");
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* w : root->findChildren<QWidget*>())
            if (w->isVisible() && w->accessibleName() == "Copy") return true;
        return false;
    }));
    // The actions have come in one after another (each is a stop once it is there).
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* bar : root->findChildren<answer::AnswerActions*>())
            if (!bar->isRevealed()) return false;
        return true;
    }));
    if (focused()) focused()->clearFocus();
    const QStringList answer = walk("answer");
    EXPECT_TRUE(inOrder(answer, {"New Chat", "Demo User", "Back", "More", "Copy", "Like", "Dislike",
                                 "Read aloud", "Prompt", "Filters", "Voice input"}))
        << answer.join(" | ").toStdString();
    QGuiApplication::clipboard()->clear();
    focusOn("Copy");
    press(Qt::Key_Return);
    EXPECT_TRUE(test::spinUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));

    // The history search: its field, then the conversations found.
    core::AppRouter::router()->go("/history-search");
    ASSERT_TRUE(
        test::spinUntil([&] { return root->findChild<QWidget*>("history-search-field") != nullptr; }));
    test::settle();
    focusOn("history-search-field");
    QTest::keyClicks(focused(), "Lisbon");
    ASSERT_TRUE(test::spinUntil([&] { return root->findChild<QWidget*>("history-search-card") != nullptr; }));
    test::settle();
    if (focused()) focused()->clearFocus();
    const QStringList search = walk("history search");
    EXPECT_TRUE(
        inOrder(search, {"New Chat", "Demo User", "history-search-field", "Clear", "history-search-card"}))
        << search.join(" | ").toStdString();

    // The agent page over the whole window: its back button, the roster, the composer; Escape
    // from the message field leaves it.
    core::AppRouter::router()->push("/rovivod-ai");
    // The composer shows once the agents have come.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* w : root->findChildren<QWidget*>())
            if (w->isVisible() && w->accessibleName() == QLatin1String("Message")) return true;
        return false;
    }));
    test::settle();
    QTest::qWait(300);
    if (focused()) focused()->clearFocus();
    const QStringList agent = walk("agent");
    EXPECT_TRUE(inOrder(agent, {"Back", "Message", "Attach files", "Voice input"}))
        << agent.join(" | ").toStdString();
    EXPECT_FALSE(agent.contains("New Chat"));  // the sidebar below is covered
    focusOn("Message");
    press(Qt::Key_Escape);
    EXPECT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/history-search"; }));
}

// A control with the focus that goes away (a page left by a click) passes the focus to no other
// control: the next page's Back got it, with its ring, and a later Space went back.
TEST_F(KeyboardWalk, AFocusedControlThatGoesAwayPassesTheFocusToNoControl) {
    bootShown({1400, 900});
    QApplication::setActiveWindow(window.get());
    signIn();
    test::settle();
    QAbstractButton* chip = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* b : root->findChildren<QAbstractButton*>())
            if (b->isVisible() && nameOf(b) == u"Brainstorm") chip = b;
        return chip != nullptr;
    }));
    chip->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(focused(), chip);
    core::AppRouter::router()->push("/settings-main");
    ASSERT_TRUE(test::spinUntil([&] { return !chip || !chip->isVisible(); }));
    test::settle();
    QWidget* now = focused();
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(now)) << nameOf(now).toStdString();
    const auto* ring = window->findChild<ui::FocusRing*>();
    EXPECT_FALSE(ring && ring->target()) << nameOf(ring ? ring->target() : nullptr).toStdString();
    // The next Tab starts the walk at the first control.
    press(Qt::Key_Tab);
    EXPECT_TRUE(focused() && focused() != root) << nameOf(focused()).toStdString();

    // A page replaced (not covered) takes its focused control along; nothing else takes it.
    QPointer<QWidget> held = focused();
    ASSERT_TRUE(held);
    held->setFocus(Qt::MouseFocusReason);
    core::AppRouter::router()->go("/explore-gpt");
    ASSERT_TRUE(test::spinUntil([&] { return !held || !held->isVisible(); }));
    test::settle();
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(focused())) << nameOf(focused()).toStdString();
}

// The menu bar keeps the focus after its menus; the first Tab from there goes to the page's first
// control (it went along Qt's own chain and framed the whole scrolling page).
TEST_F(KeyboardWalk, TabFromTheMenuBarGoesOnInReadingOrder) {
    bootShown({1400, 900});
    QApplication::setActiveWindow(window.get());
    test::settle();
    window->menuBar()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->menuBar(), Qt::Key_Tab);
    test::settle();
    ASSERT_TRUE(focused());
    EXPECT_FALSE(qobject_cast<QScrollArea*>(focused())) << nameOf(focused()).toStdString();
    EXPECT_EQ(nameOf(focused()), QStringLiteral("Get Started"));
}

}  // namespace
}  // namespace tovik::app
