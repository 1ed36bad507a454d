// The research screens' decisions without widgets: history card looks, the panel's release and
// spring, the answer list's scroll decision, save-as names and the back handling.
#include "features/razaravev/presentation/shell/cubit/razaravev_session_cubit.h"
#include "features/razaravev/presentation/shell/razaravev_screen_rules.h"

#include <gtest/gtest.h>

namespace tovik::razaravev {
namespace {

// The order of the groups decides, not the place of a word in the title: "React" comes last in the
// first title and still makes it Code. Case does not matter, as "SUMMARY" shows, and an empty
// title falls back to Notes.
TEST(RAzaravevScreenRules, HistoryCardLookTakesTheEarliestGroup) {
    const struct {
        const char* title;
        const char* badge;
    } cases[] = {
        {"Weekly meeting notes for the React team", "Code"},
        {"Notebook ideas", "Creative"},
        {"AAPL earnings", "Research"},
        {"Trip to Rome", "Notes"},
        {"Generate a logo", "Images"},
        {"Quarterly SUMMARY", "Summaries"},
        {"", "Notes"},
    };
    for (const auto& c : cases) EXPECT_EQ(RAzaravevHistoryCardLook::forTitle(c.title).badgeLabel, c.badge) << c.title;
    EXPECT_EQ(RAzaravevHistoryCardLook::forTitle("Trip to Rome").iconAsset, "assets/svgs/razaravev_write.svg");
}

TEST(RAzaravevScreenRules, PanelReleaseAndSpring) {
    const struct {
        double value, velocity, target;
    } releases[] = {
        {0.1, -320, 1}, {0.9, 320, 0}, {0.9, -319.9, 1}, {0.45, 0, 1}, {0.449, 0, 0}, {0.449, 319, 0},
        {0.0, -2000, 1},
    };
    for (const auto& r : releases)
        EXPECT_EQ(RAzaravevPanelMotion::releaseTarget(r.value, r.velocity), r.target) << r.value << " " << r.velocity;

    RAzaravevPanelMotion m;
    m.dragUpdate(-100, 400);
    EXPECT_EQ(m.value, 0) << "moves without a drag start are ignored";
    // dragEnd gives a target only for a drag that was started, however fast the release.
    EXPECT_FALSE(m.dragEnd(-1000, 400));
    m.dragStart();
    // 180 of a width of 400 is 0.45. The next move would add 2.5 more and is held at 1.
    m.dragUpdate(-180, 400);  // to the left opens
    EXPECT_DOUBLE_EQ(m.value, 0.45);
    m.dragUpdate(-1000, 400);
    EXPECT_EQ(m.value, 1) << "clamped";
    // The panel is fully open, but 400 to the right is past the fling limit, so the target is
    // closed.
    EXPECT_EQ(m.dragEnd(400, 400), 0.0);
    EXPECT_FALSE(m.dragging);

    // Critically damped: reaches the target without passing it, from rest and with a push.
    for (const RAzaravevSpring s : {RAzaravevSpring{0.3, 1, 0}, RAzaravevSpring{0.8, 0, 2.0}}) {
        double t = 0;
        // The 2 second cap ends the loop for a spring that never settles, and the check on t then
        // fails. The second spring starts with a push away from its target, and the 1e-9 leaves
        // room for rounding.
        for (; t < 2 && !s.settled(t); t += 0.016) {
            if (s.to > s.from) EXPECT_LE(s.at(t), s.to + 1e-9);
            else EXPECT_GE(s.at(t), s.to - 1e-9);
        }
        EXPECT_LT(t, 1.0) << "settles within a second";
        EXPECT_NEAR(s.at(0), s.from, 1e-12);
    }
}

TEST(RAzaravevScreenRules, AnswerListScrollsOnAnswerChangesOnly) {
    RAzaravevThreadState a;
    a.messages = {RAzaravevChatMessage::user("q"), RAzaravevChatMessage{}};
    a.messages[1].html = "<p>x</p>";
    a.messages[1].steps = {RAzaravevAnswerStep{"s", "Search", "", 0, false}};

    // Copying the state shares its message list, and the changes below touch other members, so the
    // list stays the same one.
    RAzaravevThreadState feedbackOnly = a;
    feedbackOnly.feedbackByTurn[0] = "like";
    feedbackOnly.sources = {RAzaravevSource{"t", "d", "https://d", "", ""}};
    EXPECT_FALSE(razaravevShouldScroll(a, feedbackOnly)) << "feedback and sources leave the list";
    EXPECT_FALSE(razaravevShouldScroll(a, a)) << "the very same lists";

    RAzaravevThreadState grown = a;
    grown.messages[1].html += "<p>y</p>";
    EXPECT_TRUE(razaravevShouldScroll(a, grown));

    RAzaravevThreadState equalSteps = a;
    // Building the list from iterators gives it storage of its own with equal elements, where a
    // plain copy would share the storage of a. So the steps are compared by identity, not by
    // value.
    equalSteps.messages[1].steps = QList<RAzaravevAnswerStep>(a.messages[1].steps.begin(), a.messages[1].steps.end());
    EXPECT_TRUE(razaravevShouldScroll(a, equalSteps)) << "a new list of steps, even equal, scrolls";

    RAzaravevThreadState more = a;
    more.messages.append(RAzaravevChatMessage::user("again"));
    EXPECT_TRUE(razaravevShouldScroll(a, more));
    EXPECT_FALSE(razaravevShouldScroll(RAzaravevThreadState{}, RAzaravevThreadState{}));
}

// The title is cut after its last slash or backslash, line breaks are dropped, and the last dot
// splits name from extension. Extensions become lower case, and a missing or odd one such as
// "ext$" becomes bin. Outer dots are not kept, so ".env" gives env, and a name with nothing left
// becomes download.
TEST(RAzaravevScreenRules, SaveAsNames) {
    const struct {
        const char* title;
        const char* name;
        const char* extension;
    } cases[] = {
        {"report.pdf", "report", "pdf"},
        {"archive.tar.gz", "archive.tar", "gz"},
        {"README", "README", "bin"},
        {".env", "env", "bin"},
        {"notes.", "notes", "bin"},
        {"../../x.sh", "x", "sh"},
        {"C:\\temp\\evil.exe", "evil", "exe"},
        {"two\nlines.txt", "twolines", "txt"},
        {"Data.CSV", "Data", "csv"},
        {"weird.ext$", "weird", "bin"},
        {"...", "download", "bin"},
        {"", "download", "bin"},
    };
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    for (const auto& c : cases)
        EXPECT_EQ(razaravevSaveAsName(c.title), (RAzaravevSaveAsName{c.name, c.extension})) << c.title;
}

TEST(RAzaravevScreenRules, BackInTheShellAndTheScope) {
    // Writes down which handler ran, and in what order. The handlers hold a pointer to this Log,
    // so it must stay alive and in place while they can be called.
    struct Log {
        QStringList calls;
        std::function<void(const QString&)> go() {
            return [this](const QString& to) { calls << "go " + to; };
        }
        std::function<void()> call(const QString& what) {
            return [this, what] { calls << what; };
        }
    };
    // One press of back does one thing. The shell closes an open panel first, then leaves a chat's
    // path, then clears a shown answer, and closes only when none of these is left. The scope does
    // not know the panel, so the first row gives "go /" there.
    const struct {
        const char* name;
        bool panelVisible;
        const char* path;
        bool answerShown;
        QStringList shell;
        QStringList scope;
    } cases[] = {
        {"panel open", true, "/c/7", false, {"close panel"}, {"go /"}},
        {"stored chat", false, "/c/7", false, {"go /"}, {"go /"}},
        {"home with an answer", false, "/", true, {"clear"}, {"clear"}},
        {"empty home", false, "/", false, {"close"}, {"leave"}},
    };
    for (const auto& c : cases) {
        for (bool scope : {false, true}) {
            RAzaravevSessionCubit session;
            Log log;
            session.selectChat("7");
            session.onClearAnswer = log.call("clear");
            session.hasVisibleAnswer = c.answerShown;
            if (scope)
                razaravevScopeBack(false, session, c.path, log.go(), [] { return false; }, log.call("leave"));
            else
                razaravevShellBack(c.panelVisible, log.call("close panel"), session, c.path, log.go(), log.call("close"));
            EXPECT_EQ(log.calls, scope ? c.scope : c.shell) << c.name << (scope ? " (scope)" : " (shell)");
            // Going home also drops the selected chat. Closing the panel in the shell does not, so
            // that case is left out.
            if (QString(c.path) == "/c/7" && !(c.panelVisible && !scope)) {
                EXPECT_FALSE(session.state().selectedChatId) << c.name;
            }
        }
    }
    RAzaravevSessionCubit session;
    QStringList calls;
    // The empty handlers also show that nothing is called here, as calling an empty std::function
    // throws.
    razaravevScopeBack(true, session, "/", {}, {}, [&] { calls << "leave"; });
    EXPECT_TRUE(calls.isEmpty()) << "nothing after a pop";
    razaravevScopeBack(false, session, "/", {}, [&] { calls << "pop"; return true; }, [&] { calls << "leave"; });
    EXPECT_EQ(calls, QStringList{"pop"}) << "the nested router pops before leaving";
}

}  // namespace
}  // namespace tovik::razaravev
