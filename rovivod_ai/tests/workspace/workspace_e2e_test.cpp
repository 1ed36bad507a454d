// The workspace screen against the stand-in: the roster and the chat, the two layouts at 599 and
// 600, the scheduler tab with the side panel at 760, creating an agent through the design dialog,
// and a daily schedule created, paused, resumed and deleted. With TOVIK_SHOTS_DIR set each stage is
// saved there for a person to look at.
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/presentation/cubit/agent_roster_filter_cubit.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/chat_feed.h"
#include "rovivod_ai/src/widgets/chat/message_composer.h"
#include "rovivod_ai/src/widgets/common/outlined_box.h"
#include "rovivod_ai/src/widgets/dialogs/agent_design_dialog.h"
#include "rovivod_ai/src/widgets/schedule/schedule_task_dialog.h"
#include "rovivod_ai/src/widgets/schedule/schedule_views.h"
#include "rovivod_ai/src/widgets/sidebar/agent_tile.h"
#include "rovivod_ai/src/widgets/sidebar/roster_sidebar.h"
#include "rovivod_ai/src/widgets/sidebar/scheduler_panel.h"
#include "rovivod_ai/tests/bloc_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "rovivod_ai/tests/workspace/workspace_fixture.h"
#include "testing/helpers/shots.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;

namespace {

struct WorkspaceE2e : AgentServiceFixture {
    rovivod_ai::test::StoreFixture stores;
    std::shared_ptr<RovivodAiBloc> bloc;
    std::unique_ptr<core::ThemeScope> scope;
    OperatorWorkspaceView* view = nullptr;
    qint64 slept = 0;  // seconds the roster's clock is ahead of the system's (a sleep)

    void SetUp() override {
        AgentServiceFixture::SetUp();
        registerScheduleServices(*this);
        auto browser = std::make_shared<BrowserSessionManager>();
        auto registry = std::make_shared<AgentToolRegistry>();
        RovivodAiBlocDependencies deps = agentBlocDependencies(repository, registry, browser, stores.store);
        bloc = std::make_shared<RovivodAiBloc>(std::move(deps));
        // The application sets its text font before it builds a page; parts of the screen under a
        // style sheet keep the font they were built with, so the first test of a process would
        // otherwise see them in the system's font and the later ones in the application's.
        ui::AppFonts::useForApplication();
        OperatorWorkspaceView::Options o;
        o.showIntroduction = false;
        o.rosterNow = [this] { return QDateTime::currentDateTime().addSecs(slept); };
        view = new OperatorWorkspaceView(bloc, o);
        scope = std::make_unique<core::ThemeScope>(core::AppThemes::lightTheme(), new ui::AppTheme(view));
        scope->resize(1400, 900);
        scope->show();
    }
    void TearDown() override {
        scope.reset();
        tovik::test::settle();
        bloc.reset();
        unregisterScheduleServices();
        AgentServiceFixture::TearDown();
    }
    // Dialogs and mascots finish their entrance first.
    void shot(const QString& name) { tovik::test::shotIfAsked(scope.get(), name, 350); }
    const RovivodAiLoaded* loaded() const { return std::get_if<RovivodAiLoaded>(&bloc->state()); }
    ui::ModalRoute* topRoute() const {
        const auto routes = ui::ModalRoute::routesOf(scope.get());
        if (!routes.isEmpty()) return routes.last();
        const auto inner = scope->findChildren<ui::ModalRoute*>();
        return inner.isEmpty() ? nullptr : inner.last();
    }
    template <typename T>
    T* routeChild() const {
        ui::ModalRoute* r = topRoute();
        if (!r) return nullptr;
        if (auto* t = qobject_cast<T*>(r->content())) return t;
        return r->content()->findChild<T*>();
    }
    void waitLoaded() {
        ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && !loaded()->selectedAgentId.isEmpty(); }));
        tovik::test::settle();
    }
};

TEST_F(WorkspaceE2e, LayoutsFollowTheWidth) {
    waitLoaded();
    EXPECT_EQ(view->shownArea(), u"chat"_s);
    EXPECT_FALSE(view->sidebar()->visibleTiles().isEmpty());
    EXPECT_EQ(view->sidebar()->width(), 300);
    shot(u"01-workspace-chat"_s);
    struct Case {
        int width;
        bool compact;
    } cases[] = {{599, true}, {600, false}, {1400, false}};
    for (const Case& c : cases) {
        scope->resize(c.width, 800);
        tovik::test::settle();
        EXPECT_EQ(view->isCompact(), c.compact) << c.width;
    }
    // Compact: the roster alone, then the chat once an agent is chosen, and back.
    scope->resize(599, 800);
    tovik::test::settle();
    if (loaded()->isMobileChatOpen) {
        bloc->add(MobileChatClosed());
        tovik::test::settle();
    }
    EXPECT_EQ(view->shownArea(), u"roster"_s);
    view->sidebar()->visibleTiles().at(1)->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->shownArea() == u"chat"_s; }));
    shot(u"02-compact-chat"_s);
    bloc->add(MobileChatClosed());
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->shownArea() == u"roster"_s; }));
}

// Every shown text of the workspace is in the application's family, whichever test of the process
// runs first (the right panel's card titles were in the system's font in the first one).
TEST_F(WorkspaceE2e, EveryTextIsInTheApplicationsFamily) {
    waitLoaded();
    const QString family = ui::AppFonts::textFamily();
    ASSERT_FALSE(family.isEmpty());
    QStringList other;
    for (auto* l : scope->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().trimmed().isEmpty() && QFontInfo(l->font()).family() != family)
            other << l->text() + u": "_s + QFontInfo(l->font()).family();
    EXPECT_TRUE(other.isEmpty()) << other.join(u", "_s).toStdString();
}

TEST_F(WorkspaceE2e, CreateAnAgentThenScheduleItDailyPauseResumeAndDelete) {
    waitLoaded();
    const qsizetype before = loaded()->agents.size();
    view->openCreateDialog();
    tovik::test::settle();
    auto* design = routeChild<AgentDesignDialog>();
    ASSERT_TRUE(design);
    EXPECT_EQ(design->colorBadge(), u"Black"_s);
    EXPECT_EQ(design->shapeBadge(), u"Circle"_s);
    EXPECT_FALSE(design->deleteButton());
    design->nameField()->setText(u"Trip Planner"_s);
    design->cubit().selectShape(AgentAvatarShape::cloud);
    design->cubit().selectColor(AgentAvatarPalette::fromName(u"teal"_s));
    shot(u"03-design-dialog"_s);
    design->submitButton()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded() && loaded()->agents.size() == before + 1; }));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return topRoute() == nullptr; }));
    EXPECT_EQ(loaded()->activeAgent().name, u"Trip Planner"_s);
    shot(u"04-agent-created"_s);

    // The scheduler tab; a new daily task.
    view->roster().selectTab(RosterPanelTab::scheduler);
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return view->shownArea() == u"schedules"_s && view->roster().state().hasLoaded; }));
    tovik::test::settle();
    EXPECT_TRUE(view->sidePanel()->isVisible());
    shot(u"05-scheduler"_s);
    auto* add = view->sidebar()->schedulerPanel()->findChild<QAbstractButton*>(u"newSchedule"_s);
    ASSERT_TRUE(add);
    add->click();
    tovik::test::settle();
    auto* form = routeChild<ScheduleTaskDialog>();
    ASSERT_TRUE(form);
    form->nameField()->setText(u"Morning digest"_s);
    form->instructionsField()->setText(u"Collect the top travel deals"_s);
    shot(u"06-schedule-dialog"_s);
    form->saveButton()->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->roster().state().tasks.size() == 2; }));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return topRoute() == nullptr; }));
    const QString id = view->roster().state().selectedScheduleId.value_or(QString());
    ASSERT_FALSE(id.isEmpty());
    shot(u"07-schedule-created"_s);

    view->roster().pauseSchedule(id);
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        const auto e = view->roster().state().selectedSchedule();
        return e && e->status == ScheduleStatus::paused;
    }));
    tovik::test::settle();
    ASSERT_TRUE(view->detailView()->findChild<QAbstractButton*>(u"scheduleResume"_s));
    shot(u"08-schedule-paused"_s);
    view->detailView()->findChild<QAbstractButton*>(u"scheduleResume"_s)->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] {
        const auto e = view->roster().state().selectedSchedule();
        return e && e->status == ScheduleStatus::active;
    }));
    tovik::test::settle();
    shot(u"09-schedule-resumed"_s);
    view->detailView()->confirmDelete(id, u"Morning digest"_s);
    tovik::test::settle();
    shot(u"10-schedule-delete-confirm"_s);
    ui::popRoute(topRoute()->content(), true);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->roster().state().tasks.size() == 1; }));
    tovik::test::settle();
    shot(u"11-schedule-deleted"_s);

    // Below 760 the side panel gives way.
    scope->resize(300 + 759, 800);
    tovik::test::settle();
    EXPECT_FALSE(view->sidePanel()->isVisible());
    scope->resize(300 + 760, 800);
    tovik::test::settle();
    EXPECT_TRUE(view->sidePanel()->isVisible());
}

}  // namespace

namespace {

TEST_F(WorkspaceE2e, RosterLoadsMoreNearTheEndFiltersAndShowsBadges) {
    waitLoaded();
    AgentRosterSidebar* sidebar = view->sidebar();
    const qsizetype first = loaded()->agents.size();
    ASSERT_TRUE(loaded()->hasMoreAgents);
    scope->resize(1400, 500);
    tovik::test::settle();
    QScrollBar* bar = sidebar->agentList()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(bar->maximum() - 151);  // just outside the 150 px
    tovik::test::settle();
    EXPECT_EQ(loaded()->agents.size(), first);
    bar->setValue(bar->maximum() - 150);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return loaded()->agents.size() > first; }));

    // The filter: name or snippet, any case, blanks around ignored; a miss names the query.
    auto* line = qobject_cast<QLineEdit*>(sidebar->filterField()->editor());
    ASSERT_TRUE(line);
    QTest::keyClicks(line, u"  agent 2"_s);
    tovik::test::settle();
    for (AgentTile* t : sidebar->visibleTiles())
        EXPECT_TRUE(t->inputs().agent.name.contains(u"Agent 2"_s, Qt::CaseInsensitive))
            << t->inputs().agent.name.toStdString();
    EXPECT_FALSE(sidebar->visibleTiles().isEmpty());
    QTest::keyClicks(line, u"zzz"_s);
    tovik::test::settle();
    EXPECT_EQ(sidebar->listState(), u"empty"_s);
    sidebar->filter().clearSearch();
    tovik::test::settle();

    // Badges: "!" wins over the green dot, which a selected row never shows.
    RosterSidebarInputs in = sidebar->inputs();
    ASSERT_GE(in.agents.size(), 3);
    in.selectedAgentId = in.agents[0].id;
    in.needsInputIds = {in.agents[1].id};
    in.completedIds = {in.agents[0].id, in.agents[1].id, in.agents[2].id};
    sidebar->setInputs(in);
    tovik::test::settle();
    const auto tiles = sidebar->visibleTiles();
    ASSERT_GE(tiles.size(), 3);
    EXPECT_EQ(tiles[0]->badge(), AgentTile::Badge::none);
    EXPECT_EQ(tiles[1]->badge(), AgentTile::Badge::needsInput);
    EXPECT_EQ(tiles[2]->badge(), AgentTile::Badge::completed);
}

// After a sleep the due timer has not fired: back in the foreground the roster counts again from
// now and finds the task that fell due meanwhile.
TEST_F(WorkspaceE2e, BackInTheForegroundAScheduleThatFellDueDuringASleepIsDue) {
    waitLoaded();
    const QDateTime inAnHour = QDateTime::currentDateTime().addSecs(3600);
    backend.route("GET", "/api/agent/tasks", [inAnHour](const BackendRequest&) {
        Json task{{"id", "task-sleep"},
                  {"agent_id", "agent-01"},
                  {"name", "Morning digest"},
                  {"status", "active"},
                  {"next_run_at", inAnHour.toUTC().toString(Qt::ISODateWithMs).toStdString()},
                  {"schedule", {{"repeat", "interval"}, {"every", 1}, {"unit", "days"}}}};
        return BackendResponse::json({{"tasks", Json::array({task})}});
    });
    tovik::test::runSync(view->roster().loadTasks());
    tovik::test::settle();
    const int tick = view->roster().state().dueTick;
    EXPECT_TRUE(view->roster().state().dueAgentIds.isEmpty());
    slept = 2 * 3600;  // the machine slept two hours; the timer set for an hour did not fire
    tovik::test::settle();
    EXPECT_TRUE(view->roster().state().dueAgentIds.isEmpty());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    tovik::test::settle();
    EXPECT_EQ(view->roster().state().dueAgentIds, QSet<QString>{u"agent-01"_s});
    EXPECT_EQ(view->roster().state().dueTick, tick + 1);
}

TEST_F(WorkspaceE2e, SchedulerChipsCountByStatusAndFilter) {
    waitLoaded();
    view->roster().selectTab(RosterPanelTab::scheduler);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->roster().state().hasLoaded; }));
    tovik::test::settle();
    SchedulerPanel* panel = view->sidebar()->schedulerPanel();
    const auto captions = [&] {
        QStringList out;
        for (FilterChip* c : panel->chips()) out << c->caption() + (c->isSelected() ? u"*"_s : QString());
        return out;
    };
    const qsizetype all = view->roster().state().tasks.size();
    ASSERT_GE(all, 1);
    EXPECT_EQ(captions(), (QStringList{u"All (%1)*"_s.arg(all), u"Active (%1)"_s.arg(all), u"Paused (0)"_s,
                                       u"Stopped (0)"_s}));
    EXPECT_EQ(panel->listState(), u"list"_s);
    panel->chips()[2]->click();
    tovik::test::settle();
    EXPECT_EQ(captions()[2], u"Paused (0)*"_s);
    EXPECT_EQ(panel->listState(), u"filtered"_s);  // "No schedules"
    EXPECT_TRUE(panel->cardIds().isEmpty());
    panel->chips()[1]->click();
    tovik::test::settle();
    EXPECT_EQ(panel->cardIds().size(), all);
}

}  // namespace

namespace {

TEST_F(WorkspaceE2e, TheEngineFollowsOnlyAChatOnScreen) {
    waitLoaded();
    const QString selected = loaded()->selectedAgentId;
    const auto front = [&] { return bloc->foregroundChat(); };
    ASSERT_TRUE(tovik::test::spinUntil([&] { return front() == selected; }));
    EXPECT_TRUE(view->foregroundBinder());

    // The scheduler tab shows no chat: the binder goes and takes the foreground with it.
    view->roster().selectTab(RosterPanelTab::scheduler);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->shownArea() == u"schedules"_s; }));
    EXPECT_FALSE(view->foregroundBinder());
    EXPECT_TRUE(tovik::test::spinUntil([&] { return !front().has_value(); }));
    view->roster().selectTab(RosterPanelTab::agents);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return front() == selected; }));

    // Compact: the roster alone has none; the open chat has one.
    scope->resize(599, 800);
    tovik::test::settle();
    if (loaded()->isMobileChatOpen) bloc->add(MobileChatClosed());
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->shownArea() == u"roster"_s; }));
    EXPECT_FALSE(view->foregroundBinder());
    EXPECT_TRUE(tovik::test::spinUntil([&] { return !front().has_value(); }));
    view->sidebar()->visibleTiles().at(1)->click();
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->shownArea() == u"chat"_s; }));
    ASSERT_TRUE(tovik::test::spinUntil([&] { return front() && front() == loaded()->selectedAgentId; }));
    EXPECT_NE(*front(), selected);
}

TEST_F(WorkspaceE2e, ASendScrollsToTheNewestMessageIn250Ms) {
    waitLoaded();
    for (int i = 0; i < 8; ++i) {
        const qsizetype before = loaded()->currentMessages().size();
        emit view->composer()->sendRequested(u"Line %1 of a tall conversation"_s.arg(i), {});
        ASSERT_TRUE(tovik::test::spinUntil(
            [&] {
                return loaded() && loaded()->currentMessages().size() >= before + 2 &&
                       loaded()->thinkingAgentIds.isEmpty();
            },
            std::chrono::seconds(15)));
    }
    scope->resize(1400, 500);
    tovik::test::settle();
    QScrollBar* bar = view->feed()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    emit view->composer()->sendRequested(u"And one more"_s, {});
    ASSERT_TRUE(tovik::test::spinUntil([&] { return view->feed()->newestScroll() != nullptr; }));
    EXPECT_EQ(view->feed()->newestScroll()->duration(), 250);
    ASSERT_TRUE(tovik::test::spinUntil([&] { return !view->feed()->newestScroll(); }));
    tovik::test::settle();
    EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace

namespace {

// The chat's pane, message column and answer card are painted from the theme, not styled (see
// outlined_box.h). Off the style-sheet style the widgets in the pane keep the theme's palette: the
// feed shows the page's background, where the style sheets' polish had put the style's own light
// grey behind the messages in either theme.
void replyShownIn(WorkspaceE2e& t, const core::ThemeRef& theme, const QString& name) {
    t.scope->setTheme(theme);
    t.waitLoaded();
    emit t.view->composer()->sendRequested(u"Tell me about the quarter"_s, {});
    ASSERT_TRUE(tovik::test::spinUntil(
        [&] { return t.loaded()->currentMessages().size() >= 2 && t.loaded()->thinkingAgentIds.isEmpty(); },
        std::chrono::seconds(15)));
    tovik::test::settle();
    ASSERT_TRUE(t.view->findChild<OutlinedBox*>(u"answerCard"_s));
    EXPECT_FALSE(t.view->feed()->testAttribute(Qt::WA_StyleSheet));
    t.shot(name);
    // An empty stretch of the feed, above the first message.
    const QImage feed = t.view->feed()->grab().toImage();
    EXPECT_EQ(feed.pixelColor(feed.width() / 2, 8), theme->pageBackground);
}

TEST_F(WorkspaceE2e, TheFeedShowsThePageBackgroundInTheLightTheme) {
    replyShownIn(*this, core::AppThemes::lightTheme(), u"chat-painted-light"_s);
}

TEST_F(WorkspaceE2e, TheFeedShowsThePageBackgroundInTheDarkTheme) {
    replyShownIn(*this, core::AppThemes::darkTheme(), u"chat-painted-dark"_s);
}

}  // namespace
