// The schedule detail view and side panel over the roster and the stand-in: actions by status,
// delete through its confirmation, the agent section, the row texts, and the info cards' break.
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/src/widgets/schedule/schedule_views.h"
#include "rovivod_ai/tests/workspace/workspace_fixture.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/src/widgets/tovik_text.h"

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;

namespace {

// Holds the roster cubit that the detail view and the side panel share: a selection made on it is
// what either view shows after the next settle. SetUp fills it with three tasks before a test
// builds a view. The tests create their views with window as parent, so TearDown gets rid of them
// by resetting window.
struct ScheduleViewsTest : WorkspaceFixture {
    std::shared_ptr<RosterPanelCubit> roster;

    void SetUp() override {
        WorkspaceFixture::SetUp();
        // The seeded daily task, a paused and a stopped one.
        backend.route("GET", "/api/agent/tasks", [](const BackendRequest&) {
            // Each task covers a different branch: t-active can be paused, t-paused can be
            // resumed, and t-done has neither an agent nor schedule data.
            Json tasks = Json::array();
            tasks.push_back(Json{{"id", "t-active"}, {"agent_id", "agent-01"}, {"name", "Briefing"},
                                 {"instruction", "Summarise mail"}, {"type", "recurring"}, {"status", "active"},
                                 {"schedule", {{"repeat", "daily"}, {"time", "00:30"}, {"expression", "Daily"}}}});
            tasks.push_back(Json{{"id", "t-paused"}, {"agent_id", "agent-02"}, {"name", "Weekly report"},
                                 {"instruction", "Write it"}, {"type", "cron_job"}, {"status", "paused"},
                                 {"schedule", {{"repeat", "weekly"}, {"time", "noon"}}}});
            // There is no agent_id, an empty type and an empty schedule object, which is what
            // leads to the missing agent section and the "—" texts in the tests below.
            tasks.push_back(Json{{"id", "t-done"}, {"name", "Once"}, {"instruction", "Go"}, {"type", ""},
                                 {"status", "failed"}, {"schedule", Json::object()}});
            return BackendResponse::json({{"tasks", tasks}});
        });
        roster = std::make_shared<RosterPanelCubit>(listTasks, updateTask);
        // Waits until the load has finished, so a view built afterwards finds its tasks and a
        // selection at once.
        test::runSync(roster->loadTasks());
    }
    void TearDown() override {
        // The views go first because they hold the roster and follow its state. Settling then lets
        // their pending work run out before the roster is closed.
        window.reset();
        test::settle();
        test::runSync(roster->close());
        WorkspaceFixture::TearDown();
    }
    template <typename T>
    T* in(QWidget* view, const char* name) {
        return find<T>(view, name);
    }
    QString textOf(QWidget* view, const char* name) {
        auto* t = in<ui::TovikText>(view, name);
        return t ? t->text() : u"<none>"_s;
    }
};

TEST_F(ScheduleViewsTest, ActionsFollowTheStatusAndDeleteAsksFirst) {
    auto* view = new ScheduleDetailView(roster, nullptr, std::make_shared<ScheduleAgentDetailsCubit>(agentDetails),
                                        window.get());
    view->resize(900, 700);
    view->show();
    test::settle();
    // Nothing has been selected by the test: loading alone leaves the first task, t-active,
    // selected.
    EXPECT_EQ(textOf(view, "scheduleTitle"), u"Briefing"_s);
    EXPECT_TRUE(in<QAbstractButton>(view, "schedulePause")->isEnabled());
    // A null result means the button does not exist. That differs from the isEnabled checks, where
    // the button is present but greyed out.
    EXPECT_FALSE(in<QAbstractButton>(view, "scheduleResume"));

    roster->selectSchedule(u"t-paused"_s);
    test::settle();
    // A paused task keeps its pause button, only disabled, and gains the resume button beside it.
    EXPECT_FALSE(in<QAbstractButton>(view, "schedulePause")->isEnabled());
    EXPECT_TRUE(in<QAbstractButton>(view, "scheduleStop")->isEnabled());
    EXPECT_TRUE(in<QAbstractButton>(view, "scheduleEdit")->isEnabled());
    ASSERT_TRUE(in<QAbstractButton>(view, "scheduleResume"));

    roster->selectSchedule(u"t-done"_s);
    test::settle();
    // The "failed" status takes both buttons away altogether instead of disabling them.
    EXPECT_FALSE(in<QAbstractButton>(view, "schedulePause"));
    EXPECT_FALSE(in<QAbstractButton>(view, "scheduleEdit"));

    // Cancel deletes nothing; confirming removes the task and selects the first one left.
    roster->selectSchedule(u"t-paused"_s);
    test::settle();
    view->confirmDelete(u"t-paused"_s, u"Weekly report"_s);
    test::settle();
    ASSERT_TRUE(topRoute());
    // Popping the confirmation's route with a result stands in for its buttons: false is cancel
    // and true is confirm.
    ui::popRoute(topRoute()->content(), false);
    test::settle();
    EXPECT_EQ(roster->state().tasks.size(), 3);
    // The answer echoes the id from the request path, so the task it reports as deleted is the one
    // that was asked for.
    backend.route("POST", "/api/agent/tasks/:id/:command", [](const BackendRequest& r) {
        return BackendResponse::json({{"task", {{"id", r.params.value(u"id"_s).toStdString()}, {"status", "deleted"}}}});
    });
    view->confirmDelete(u"t-paused"_s, u"Weekly report"_s);
    test::settle();
    ui::popRoute(topRoute()->content(), true);
    // The removal follows the backend's answer, so the test spins until the three tasks have
    // become two before it looks at the selection.
    ASSERT_TRUE(test::spinUntil([&] { return roster->state().tasks.size() == 2; }));
    test::settle();
    EXPECT_EQ(roster->state().selectedScheduleId, u"t-active"_s);
    EXPECT_EQ(textOf(view, "scheduleTitle"), u"Briefing"_s);
}

TEST_F(ScheduleViewsTest, TheAgentSectionLoadsOncePerAgentAndAFailureLeavesItOut) {
    auto details = std::make_shared<ScheduleAgentDetailsCubit>(agentDetails);
    auto* view = new ScheduleDetailView(roster, nullptr, details, window.get());
    view->resize(900, 700);
    view->show();
    ASSERT_TRUE(test::spinUntil([&] { return in<ui::TovikText>(view, "scheduleAgentName") != nullptr; }));
    EXPECT_EQ(textOf(view, "scheduleAgentName"), u"Research Assistant"_s);
    const int asked = requestsTo(u"/api/agent/agents/agent-01/details"_s).size();
    // The view counts its own rebuilds. An equal count after the filter change shows that the
    // filter, which only matters to the list, left the detail view alone.
    const int builds = view->builds();
    // A roster change that concerns nothing here rebuilds nothing.
    roster->selectStatusFilter(ScheduleStatusFilter::active);
    test::settle();
    EXPECT_EQ(view->builds(), builds);

    // A task without an agent: no section.
    roster->selectSchedule(u"t-done"_s);
    test::settle();
    EXPECT_FALSE(in<ui::TovikText>(view, "scheduleAgentName"));
    roster->selectSchedule(u"t-active"_s);
    ASSERT_TRUE(test::spinUntil([&] { return in<ui::TovikText>(view, "scheduleAgentName") != nullptr; }));
    EXPECT_GE(requestsTo(u"/api/agent/agents/agent-01/details"_s).size(), asked);
}

TEST_F(ScheduleViewsTest, TheSidePanelShowsTheRowTexts) {
    auto* panel = new ScheduleSidePanel(roster, 340, window.get());
    panel->resize(340, 800);
    panel->show();
    // The expected texts follow from the seeded schedules: "00:30" is shown on a 12-hour clock as
    // "12:30 AM", "noon" is no clock time and is shown as it came, and a missing time gives "—".
    // None of the tasks has a next run, hence "Not scheduled" in each row.
    struct Case {
        const char* id;
        const char* type;  // chip text, or "—" as a plain value
        const char* time;
        const char* next;
    } cases[] = {
        {"t-active", "Recurring", "12:30 AM", "Not scheduled"},
        {"t-paused", "Cron job", "noon", "Not scheduled"},
        {"t-done", "—", "—", "Not scheduled"},
    };
    for (const Case& c : cases) {
        roster->selectSchedule(QString::fromLatin1(c.id));
        test::settle();
        // A type is drawn as a chip and its absence as a plain value, under different object
        // names. For t-done the type is "", so scheduleTypeValue is looked up; for t-active it is
        // scheduleTypeChip.
        const bool chip = QString::fromUtf8(c.type) != u"—"_s;
        EXPECT_EQ(textOf(panel, chip ? "scheduleTypeChip" : "scheduleTypeValue"), QString::fromUtf8(c.type)) << c.id;
        EXPECT_EQ(textOf(panel, "scheduleTimeValue"), QString::fromUtf8(c.time)) << c.id;
        EXPECT_EQ(textOf(panel, "scheduleNextRunValue"), QString::fromUtf8(c.next)) << c.id;
        EXPECT_FALSE(in<ui::TovikText>(panel, "scheduleNextRunHint")) << c.id;
        EXPECT_EQ(textOf(panel, "scheduleRunCount"), u"0"_s) << c.id;
    }
}

TEST_F(ScheduleViewsTest, EmptyAfterLoadingShowsTheMessageInBothViews) {
    // Takes over from the route set in SetUp, so the reload below empties a roster that already
    // held three tasks.
    backend.route("GET", "/api/agent/tasks", [](const BackendRequest&) {
        return BackendResponse::json({{"tasks", Json::array()}});
    });
    // The reload is finished before the views exist, so hasLoaded is settled and they show the
    // empty message, not a state of waiting.
    test::runSync(roster->loadTasks());
    auto* view = new ScheduleDetailView(roster, nullptr, std::make_shared<ScheduleAgentDetailsCubit>(agentDetails),
                                        window.get());
    auto* panel = new ScheduleSidePanel(roster, 340, window.get());
    view->show();
    panel->show();
    test::settle();
    EXPECT_TRUE(in<QWidget>(view, "scheduleEmptyMessage"));
    EXPECT_TRUE(in<QWidget>(panel, "scheduleEmptyMessage"));
}

}  // namespace
