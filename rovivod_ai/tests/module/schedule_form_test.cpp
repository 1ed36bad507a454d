// The schedule form: its validation and request bodies as a table, the values read from an edited
// task, the time zone name, and the details holder's newest-load rule.
#include "core/errors/exceptions.h"
#include "platform/async/completer.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/data/models/scheduled_task_models.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_task_form_cubit.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

// A repository whose schedule calls are answered by the test.
class ScheduleRepository final : public RovivodAiRepository {
  public:
    // Each list records calls in the order they arrive. Tests share one repository across several
    // forms, so they must clear a list or count on from its earlier entries.
    QList<ScheduleTaskDraft> created;
    QList<std::pair<ScheduleTaskDraft, QString>> edited;
    QStringList detailsAsked;
    // Holds only the completer of the newest details call. A test that wants to answer an older
    // call must copy this pointer before starting the next load.
    std::shared_ptr<Completer<ScheduleAgentDetails>> pendingDetails;
    // When set, createScheduledTask fails with this text as a ServerFailure. The edit and details
    // calls ignore it.
    std::optional<QString> failWith;

    // The draft is recorded before the failure check, so a call that fails still shows up in
    // `created`. As this is a coroutine, the exception is kept in the task and reaches the caller
    // when the task is awaited.
    QCoro::Task<ScheduledTask> createScheduledTask(ScheduleTaskDraft draft) override {
        created.append(draft);
        if (failWith) throw core::ServerFailure(*failWith);
        ScheduledTask t;
        t.id = QStringLiteral("task-9");
        t.name = draft.name;
        co_return t;
    }
    QCoro::Task<ScheduledTask> editScheduledTask(ScheduleTaskDraft draft, QString id) override {
        edited.append({draft, id});
        ScheduledTask t;
        t.id = id;
        co_return t;
    }
    // Suspends until the test completes the future. Each call gets a completer of its own, and the
    // local `wait` keeps it alive in the coroutine frame after a later call has replaced
    // `pendingDetails`. That lets two loads be open at once and be answered in either order.
    QCoro::Task<ScheduleAgentDetails> getScheduleAgentDetails(QString agentId) override {
        detailsAsked.append(agentId);
        auto wait = std::make_shared<Completer<ScheduleAgentDetails>>();
        pendingDetails = wait;
        co_return co_await wait->future();
    }
// Variadic because the return types and parameter lists contain commas. The bodies hold no
// co_return or co_await, so they are plain functions that throw at the call itself, not when the
// task is awaited.
#define TOVIK_UNUSED(...)                 \
    __VA_ARGS__ override {                \
        throw std::logic_error("unused"); \
    }
    TOVIK_UNUSED(QCoro::Task<std::optional<QString>> initializeAgentSession())
    TOVIK_UNUSED(void disposeAgentSession())
    TOVIK_UNUSED(QCoro::Task<AgentsPageResult> getAgentsPage(std::optional<QString>))
    TOVIK_UNUSED(QCoro::Task<AgentConversationPage> getAgentConversationPage(
        QString, std::optional<QString>, std::optional<core::RequestCancel>))
    TOVIK_UNUSED(QCoro::Task<QList<ChatMessage>> getConversation(QString))
    TOVIK_UNUSED(Stream<AgentChatUpdate> sendUserMessage(QString, core::RequestCancel, QStringList, QString))
    TOVIK_UNUSED(QCoro::Task<QString> uploadFile(QByteArray, QString))
    TOVIK_UNUSED(QCoro::Task<void> stopRun(QString))
    TOVIK_UNUSED(QCoro::Task<void> submitToolResult(QString, core::RequestCancel, bool, QString,
                                                    std::optional<Json>, std::optional<QString>,
                                                    std::optional<QString>))
    TOVIK_UNUSED(QCoro::Task<AgentItem> createCustomAgent(ArgbColor, QString, AgentAvatarShape))
    TOVIK_UNUSED(QCoro::Task<AgentItem> createGroupChat(int, QString))
    TOVIK_UNUSED(QCoro::Task<AgentItem> updateAgent(QString, ArgbColor, QString, AgentAvatarShape))
    TOVIK_UNUSED(QCoro::Task<void> deleteAgent(QString))
    TOVIK_UNUSED(QCoro::Task<ChatMessage> executePermissionAction(PermissionDecision))
    TOVIK_UNUSED(QCoro::Task<QList<ScheduledTask>> getScheduledTasks())
    TOVIK_UNUSED(QCoro::Task<ScheduledTask> updateScheduledTask(QString, QString))
#undef TOVIK_UNUSED
};

// Builds forms over the real create and edit use cases, with only the repository replaced. What a
// test finds in `repo` is therefore what the form and use case passed on together.
struct FormFixture : ::testing::Test {
    std::shared_ptr<ScheduleRepository> repo = std::make_shared<ScheduleRepository>();
    // Without a task the form creates, with one it edits that task. The time zone comes from a
    // callback fixed to Europe/Paris, so the expected bodies do not depend on the machine running
    // the test.
    std::unique_ptr<ScheduleTaskFormCubit> form(std::optional<ScheduledTask> task = std::nullopt) {
        return std::make_unique<ScheduleTaskFormCubit>(std::make_shared<CreateScheduledTaskUseCase>(repo),
                                                       std::make_shared<EditScheduledTaskUseCase>(repo),
                                                       std::move(task),
                                                       [] { return QStringLiteral("Europe/Paris"); });
    }
    // Gives nullopt both for a ready form without an error and for a form in another state.
    // Comparing it with an expected message fails in either case.
    static std::optional<QString> messageOf(const ScheduleTaskFormCubit& f) {
        const auto* ready = std::get_if<ScheduleTaskFormReady>(&f.state());
        return ready ? ready->errorMessage : std::nullopt;
    }
};

}  // namespace

// Every row starts from a new form, applies `fill`, submits, and expects either an error message
// with nothing sent or one created draft with the given body. Rows set only what differs from the
// defaults, so they also pin those defaults: daily, 09:00, Monday, every 1, minutes.
TEST_F(FormFixture, ValidationAndBodiesAsATable) {
    struct Case {
        const char* what;
        std::function<void(ScheduleTaskFormCubit&)> fill;
        QString name = QStringLiteral("Digest");
        QString instruction = QStringLiteral("Summarise my mail");
        std::optional<QString> message;  // none: sent, with `body`
        // Lists only the schedule keys of the row. The name, instruction and time zone are the
        // same in every sent row and are added in the loop.
        Json body = Json::object();
    };
    const auto none = [](ScheduleTaskFormCubit&) {};
    // The first row leaves both name and instruction blank and expects the name message, which
    // fixes the order of the checks. Whitespace alone, newline included, counts as blank.
    const std::vector<Case> cases = {
        {"blank name first", none, "   ", "", "Name is required."},
        {"blank instruction", none, "Digest", " \n", "Instructions are required."},
        {"daily",
         none,
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "daily"}, {"time", "09:00"}}},
        {"once with a bad date",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::once);
             // A real date, but month and day lack their leading zeros, so the format check turns
             // it down.
             f.dateChanged("2025-3-4");
         },
         "Digest", "Summarise my mail", "Date must be YYYY-MM-DD."},
        {"once without a date sends none",
         [](auto& f) { f.repeatChanged(ScheduleRepeat::once); },
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "once"}, {"time", "09:00"}}},
        {"bad end time", [](auto& f) { f.endsAtChanged("2025-03-04 9:00"); }, "Digest", "Summarise my mail",
         "End time must be YYYY-MM-DD HH:MM."},
        {"60 minutes",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::interval);
             // One above the upper bound. The unit is not set here, so the minutes message also
             // shows that minute is the default unit.
             f.everyChanged(60);
         },
         "Digest", "Summarise my mail", "Minutes must be from 1 to 59."},
        {"0 minutes",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::interval);
             // One below the lower bound of 1.
             f.everyChanged(0);
         },
         "Digest", "Summarise my mail", "Minutes must be from 1 to 59."},
        {"24 hours",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::interval);
             f.unitChanged(ScheduleIntervalUnit::hour);
             // 24 would pass as minutes, which run from 1 to 59. The refusal shows that the range
             // follows the chosen unit.
             f.everyChanged(24);
         },
         "Digest", "Summarise my mail", "Hours must be from 1 to 23."},
        {"every 15 minutes",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::interval);
             f.everyChanged(15);
         },
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "interval"}, {"every", 15}, {"unit", "minute"}}},
        {"weekly without days",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::weekly);
             // Monday is selected by default, so a single toggle removes it and leaves no day at
             // all.
             f.weekdayToggled("monday");
         },
         "Digest", "Summarise my mail", "Choose at least one day."},
        {"weekly monday and friday",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::weekly);
             // Adds Friday to the default Monday. Two days are sent as an array, unlike the single
             // day in the next row.
             f.weekdayToggled("friday");
         },
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "weekly"}, {"time", "09:00"}, {"on", {"monday", "friday"}}}},
        {"weekly friday alone",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::weekly);
             // Replaces the whole selection instead of toggling, so the default Monday goes. One
             // day is sent as a plain string and not as an array of one.
             f.selectSingleWeekday("friday");
         },
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "weekly"}, {"time", "09:00"}, {"on", "friday"}}},
        {"custom monthly day 32",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::custom);
             f.customRepeatsChanged(ScheduleCustomRepeats::monthly);
             f.monthDayChanged(32);
         },
         "Digest", "Summarise my mail", "Choose a day from 1 to 31."},
        {"custom weekly sends the first day only",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::custom);
             // Monday and Friday are both selected here, yet the custom schedule sends just
             // "monday". The repeat kind is left alone, so weekly is its default.
             f.weekdayToggled("friday");
         },
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "custom"}, {"time", "09:00"}, {"on", "monday"}, {"every", 1}, {"repeats", "weekly"}}},
        {"custom daily",
         [](auto& f) {
             f.repeatChanged(ScheduleRepeat::custom);
             // The selected Monday plays no part in a custom daily schedule, so the expected body
             // has no "on" key.
             f.customRepeatsChanged(ScheduleCustomRepeats::daily);
         },
         "Digest",
         "Summarise my mail",
         std::nullopt,
         {{"repeat", "custom"}, {"time", "09:00"}, {"every", 1}, {"repeats", "daily"}}},
    };
    for (const Case& c : cases) {
        // The repository outlives the rows, so without this the size check below would count
        // drafts of earlier rows. The form is new for each row, which keeps one row's edits out of
        // the next.
        repo->created.clear();
        auto f = form();
        c.fill(*f);
        tovik::test::runSync(f->submit(c.name, c.instruction));
        if (c.message) {
            EXPECT_EQ(messageOf(*f), c.message) << c.what;
            // A refused form must stop before the repository, not merely show a message.
            EXPECT_TRUE(repo->created.isEmpty()) << c.what;
            continue;
        }
        // Must be an ASSERT: first() below is not allowed on an empty list. A failure here ends
        // the whole table, not just this row.
        ASSERT_EQ(repo->created.size(), 1) << c.what;
        ASSERT_TRUE(std::holds_alternative<ScheduleTaskFormSucceeded>(f->state())) << c.what;
        Json want = c.body;
        want["name"] = "Digest";
        want["instruction"] = "Summarise my mail";
        want["timezone"] = "Europe/Paris";
        const Json sent = scheduleTaskDraftJson(repo->created.first());
        // Only the wanted keys are compared. A key that was not sent reads as null through the
        // default value, so it shows up as a mismatch naming the key instead of as an exception.
        for (auto it = want.begin(); it != want.end(); ++it)
            EXPECT_EQ(sent.value(it.key(), Json()), it.value()) << c.what << " " << it.key();
        // These keys must be missing, not null or empty. Both spellings of the end time are tried,
        // so neither form of the key may appear in a row that does not want it.
        for (const char* absent : {"date", "ends_at", "endsAt"})
            if (!want.contains(absent)) {
                EXPECT_FALSE(sent.contains(absent)) << c.what << " " << absent;
            }
    }
}

TEST_F(FormFixture, EditedTaskValuesAndTheEndTime) {
    ScheduledTask weekly;
    weekly.id = "t1";
    weekly.schedule.repeat = "weekly";
    // A single stored day becomes a list of one in the form.
    weekly.schedule.on = ScheduledTaskOn::day("friday");
    // The unit text "hours" is not taken as hour: the form reads it as minute.
    weekly.schedule.unit = "hours";
    EXPECT_EQ(scheduleFormData(form(weekly)->state()).weekdays, QStringList{"friday"});
    EXPECT_EQ(scheduleFormData(form(weekly)->state()).unit, ScheduleIntervalUnit::minute);
    // With no day stored, the form falls back to the same Monday a new form starts with.
    weekly.schedule.on.reset();
    EXPECT_EQ(scheduleFormData(form(weekly)->state()).weekdays, QStringList{"monday"});

    // A daily task that had an end time, emptied by the user: the end time is cleared.
    ScheduledTask daily;
    daily.id = "t2";
    daily.schedule.repeat = "daily";
    // Built without a zone, so it is local time, and the form shows the same date and clock
    // digits.
    daily.endsAt = QDateTime(QDate(2026, 12, 31), QTime(18, 30));
    auto f = form(daily);
    EXPECT_EQ(scheduleFormData(f->state()).endsAt, "2026-12-31 18:30");
    f->endsAtChanged("");
    tovik::test::runSync(f->submit("Daily", "Do it"));
    ASSERT_EQ(repo->edited.size(), 1);
    EXPECT_EQ(repo->edited.first().second, "t2");
    // An emptied end time travels as a flag in the draft, since the edit has to remove a value the
    // stored task still has.
    EXPECT_TRUE(repo->edited.first().first.clearEndsAt);

    // A one-time task never carries or clears an end time.
    ScheduledTask once;
    once.id = "t3";
    once.schedule.repeat = "once";
    // The stored task does have an end time, so the empty form value below comes from the repeat
    // kind and not from missing data.
    once.endsAt = daily.endsAt;
    once.runAt = QDateTime(QDate(2026, 12, 24), QTime(8, 0));
    auto g = form(once);
    EXPECT_EQ(scheduleFormData(g->state()).endsAt, "");
    EXPECT_EQ(scheduleFormData(g->state()).date, "2026-12-24");
    g->endsAtChanged("2026-12-31 10:00");  // ignored for one-time tasks
    tovik::test::runSync(g->submit("Once", "Do it"));
    // The count includes the daily task's edit above, so last() is the one-time draft.
    ASSERT_EQ(repo->edited.size(), 2);
    EXPECT_FALSE(repo->edited.last().first.clearEndsAt);
    EXPECT_FALSE(repo->edited.last().first.endsAt);
}

TEST_F(FormFixture, AServiceFailureKeepsTheValues) {
    repo->failWith = "Schedule limit reached.";
    auto f = form();
    // 12 differs from the default of 1, so finding it after the failure proves the edit survived
    // and the form was not reset.
    f->everyChanged(12);
    tovik::test::runSync(f->submit("Digest", "Mail"));
    // The expected state borrows its data from the actual one, so this checks just the state type
    // and the message. The next line checks the kept value itself.
    EXPECT_EQ(f->state(), ScheduleTaskFormState(ScheduleTaskFormReady{
                              scheduleFormData(f->state()), QStringLiteral("Schedule limit reached.")}));
    EXPECT_EQ(scheduleFormData(f->state()).every, 12);
}

TEST(ScheduleTimeZoneTest, IanaNamesStandAndCommonNamesMap) {
    EXPECT_EQ(scheduleTimeZoneNameFor("Europe/Paris"), "Europe/Paris");
    EXPECT_EQ(scheduleTimeZoneNameFor("PST"), "America/Los_Angeles");
    // Surrounding spaces are trimmed before the lookup.
    EXPECT_EQ(scheduleTimeZoneNameFor(" India Standard Time "), "Asia/Kolkata");
    // An unknown or empty name gives UTC, so the function has an answer for any text.
    EXPECT_EQ(scheduleTimeZoneNameFor("XYZT"), "UTC");
    EXPECT_EQ(scheduleTimeZoneNameFor(""), "UTC");
    // The system's own zone, whatever it is here, comes out as an IANA name or UTC.
    const QString local = scheduleTimeZoneName();
    EXPECT_TRUE(local.contains('/') || local == "UTC") << local.toStdString();
}

// Drives overlapping loads by hand: a1 is asked, a2 replaces it, and then a1 answers first. A late
// answer must not overwrite the state of the newer request.
TEST(ScheduleAgentDetailsTest, OnlyTheNewestLoadApplies) {
    auto repo = std::make_shared<ScheduleRepository>();
    ScheduleAgentDetailsCubit details(std::make_shared<GetScheduleAgentDetailsUseCase>(repo));
    // The task is not awaited. By the time load returns it has already called the repository and
    // is waiting for the answer, which is why the checks can follow at once.
    auto first = details.load("a1");
    // The id is trimmed before it is compared, so the padded text counts as the same agent.
    auto again = details.load(" a1 ");  // same id while loading: no second request
    EXPECT_EQ(repo->detailsAsked, QStringList{"a1"});
    // Copied now because the next load overwrites `pendingDetails`.
    const auto firstWait = repo->pendingDetails;
    auto second = details.load("a2");
    EXPECT_EQ(details.state(), ScheduleAgentDetailsState(ScheduleAgentDetailsLoading{"a2"}));
    const auto secondWait = repo->pendingDetails;
    firstWait->complete(ScheduleAgentDetails{.id = "a1"});
    // Lets the waiting load resume before the state is read. Without it the unchanged state would
    // prove nothing about the late answer being dropped.
    tovik::test::settle();
    EXPECT_EQ(details.state(), ScheduleAgentDetailsState(ScheduleAgentDetailsLoading{"a2"}));  // dropped
    secondWait->complete(ScheduleAgentDetails{.id = "a2"});
    tovik::test::settle();
    EXPECT_EQ(details.state(), ScheduleAgentDetailsState(ScheduleAgentDetailsReady{{.id = "a2"}}));
    auto ready = details.load("a2");  // already shown: nothing
    // Still a1 and a2: asking again for the agent on display sends no request.
    EXPECT_EQ(repo->detailsAsked.size(), 2);
    auto failing = details.load("a3");
    repo->pendingDetails->completeError(std::make_exception_ptr(std::runtime_error("boom")));
    tovik::test::settle();
    // The failure state carries the agent id, not the text of the exception.
    EXPECT_EQ(details.state(), ScheduleAgentDetailsState(ScheduleAgentDetailsFailure{"a3"}));
    // An empty id returns the holder to idle, here straight from the failure state.
    tovik::test::runSync(details.load(""));
    EXPECT_EQ(details.state(), ScheduleAgentDetailsState(ScheduleAgentDetailsIdle{}));
}
