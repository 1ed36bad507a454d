// The schedule dialog over its form and the stand-in: what a new dialog shows, what each repeat
// kind adds, the messages of a refused save, Saving, and what a success hands on and closes.
#include "rovivod_ai/src/widgets/schedule/filter_chip.h"
#include "rovivod_ai/src/widgets/schedule/schedule_task_dialog.h"
#include "rovivod_ai/tests/workspace/workspace_fixture.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai;
using namespace tovik::rovivod_ai::testsupport;

namespace {

// Opens the dialog over the fixture's window and records what its callbacks hand on. Tests act
// through its widgets or directly on its form, and let events settle before they look.
struct ScheduleDialogTest : WorkspaceFixture {
    QList<ScheduledTask> saved;
    int created = 0;
    // Becomes null when the dialog is deleted, so a test can check that it still exists.
    QPointer<ScheduleTaskDialog> dialog;

    // Opens the dialog in its shell over the window, as the roster does.
    void open(std::optional<ScheduledTask> task = std::nullopt) {
        // The time zone is supplied as a fixed value, so the form does not depend on the machine
        // that runs the test.
        auto form = std::make_shared<ScheduleTaskFormCubit>(createTask, editTask, task,
                                                            [] { return u"Europe/Paris"_s; });
        ScheduleTaskDialog::Callbacks callbacks;
        callbacks.onSaved = [this](const ScheduledTask& t) { saved << t; };
        callbacks.onCreated = [this] { ++created; };
        // The builder captures the form and the callbacks by value, so it does not depend on the
        // locals of this method. The dialog pointer is set only when the builder runs, which is
        // why it is checked after settling.
        auto builder = [this, form, task, callbacks]() -> QWidget* {
            dialog = new ScheduleTaskDialog(form, task, callbacks);
            return ScheduleTaskDialog::inShell(dialog);
        };
        ui::TovikAppDialog::show(window.get(), builder);
        test::settle();
        ASSERT_TRUE(dialog);
    }
    // Sends real key presses to a single-line field, replacing what it held. An empty text
    // produces no key presses, so Backspace removes the selection instead. A field with another
    // kind of editor gets its text set directly.
    void type(ui::TovikInputField* field, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(field->editor());
        if (line) {
            line->selectAll();
            QTest::keyClicks(line, text);
            if (text.isEmpty()) QTest::keyClick(line, Qt::Key_Backspace);
        } else {
            field->setText(text);
        }
        test::settle();
    }
    // A hidden line counts as no message, even if it still holds an old text.
    QString error() const {
        return dialog->errorLine()->isVisible() ? dialog->errorLine()->text() : QString();
    }
    void save() {
        click(dialog->saveButton());
        test::settle();
    }
};

TEST_F(ScheduleDialogTest, ANewTaskOpensDailyAtNineAndEachRepeatShowsItsFields) {
    open();
    auto* shell = qobject_cast<ui::TovikAppDialog*>(topRoute()->content());
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->options().title, u"Schedule a task"_s);
    EXPECT_EQ(shell->options().maxWidth, 520);
    EXPECT_EQ(dialog->repeatDropdown()->captionOf(*dialog->repeatDropdown()->shownValue()), u"Daily"_s);
    EXPECT_EQ(dialog->timeField()->text(), u"9:00 AM"_s);
    EXPECT_TRUE(dialog->nameField()->text().isEmpty());
    EXPECT_TRUE(dialog->instructionsField()->text().isEmpty());
    EXPECT_EQ(dialog->advancedField()->text(), u"Ends at"_s);

    // The form is changed directly, which tests how the dialog follows its state without going
    // through the dropdown's menu.
    dialog->form().repeatChanged(ScheduleRepeat::interval);

    test::settle();
    EXPECT_FALSE(dialog->timeField()->isVisible());
    EXPECT_TRUE(dialog->everyField()->isVisible());
    // The interval starts at 30 minutes, which is within the 1 to 59 that a save accepts.
    EXPECT_EQ(dialog->everyField()->text(), u"30"_s);
    EXPECT_EQ(dialog->unitDropdown()->captionOf(*dialog->unitDropdown()->shownValue()), u"Minutes"_s);

    dialog->form().repeatChanged(ScheduleRepeat::weekly);

    test::settle();
    EXPECT_TRUE(dialog->timeField()->isVisible());
    ASSERT_EQ(dialog->dayChips().size(), 7);
    // The chips start at Sunday, so index 1 is Monday, the day selected at first.
    EXPECT_EQ(dialog->dayChips().first()->caption(), u"Sun"_s);
    EXPECT_TRUE(dialog->dayChips()[1]->isVisible() && dialog->dayChips()[1]->isSelected());
    // Two presses bring the selection back to Monday alone. A press that added the day a second
    // time would show up as a duplicate in the list.
    click(dialog->dayChips()[1]);
    click(dialog->dayChips()[1]);
    EXPECT_EQ(scheduleFormData(dialog->form().state()).weekdays, QStringList{u"monday"_s});

    dialog->form().repeatChanged(ScheduleRepeat::custom);

    test::settle();
    // Custom starts with a single weekday. The day of the month appears only after the switch to
    // monthly below.
    EXPECT_TRUE(dialog->singleDayDropdown()->isVisible());
    EXPECT_FALSE(dialog->monthDayDropdown()->isVisible());
    dialog->form().selectSingleWeekday(u"friday"_s);
    test::settle();
    EXPECT_EQ(dialog->singleDayDropdown()->captionOf(*dialog->singleDayDropdown()->shownValue()),
              u"Friday"_s);
    dialog->form().customRepeatsChanged(ScheduleCustomRepeats::monthly);
    test::settle();
    EXPECT_TRUE(dialog->monthDayDropdown()->isVisible());
    EXPECT_EQ(dialog->monthDayDropdown()->captionOf(QVariant(31)), u"Day 31"_s);

    dialog->form().repeatChanged(ScheduleRepeat::once);

    test::settle();
    // For a single run the same field holds the date, so its empty caption changes from "Ends at"
    // to "Date".
    EXPECT_EQ(dialog->advancedField()->text(), u"Date"_s);
}

// Weekly adds its row of days: the dialog grows to hold it, with Save in view, instead of scrolling
// inside itself.
TEST_F(ScheduleDialogTest, WeeklyGrowsTheDialogWithSaveInView) {
    open();
    auto* shell = qobject_cast<ui::TovikAppDialog*>(topRoute()->content());
    ASSERT_TRUE(shell);
    auto* scroll = shell->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // The height for a daily task is the baseline that the weekly layout has to exceed.
    const int dailyHeight = shell->height();
    // Weekly comes twice, so the size is also checked after returning from another layout. It is
    // last as well, so the final height comparison is made on the weekly layout.
    for (const auto repeat : {ScheduleRepeat::weekly, ScheduleRepeat::custom, ScheduleRepeat::weekly}) {
        dialog->form().repeatChanged(repeat);
        test::settle();
        SCOPED_TRACE(int(repeat));
        // A maximum of 0 means that the content fits its viewport and there is nothing to scroll.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << "scrolls inside by " << scroll->verticalScrollBar()->maximum();
        QWidget* save = dialog->saveButton();
        // The button's rectangle is converted to viewport coordinates, since its own position is
        // relative to its parent. The window check below does the same, because a dialog that grew
        // too far could leave the window.
        const QRect shown(save->mapTo(scroll->viewport(), QPoint(0, 0)), save->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown));
        EXPECT_TRUE(window->rect().contains(QRect(save->mapTo(window.get(), QPoint(0, 0)), save->size())));
    }
    EXPECT_GT(shell->height(), dailyHeight);
}

TEST_F(ScheduleDialogTest, RefusedSavesShowOneMessageAndKeepWhatWasTyped) {
    open();
    // Name and instructions are both empty here, but only the name is reported: checks run in
    // order and the first failure is shown.
    save();
    EXPECT_EQ(error(), u"Name is required."_s);
    type(dialog->nameField(), u"Digest"_s);
    EXPECT_EQ(error(), u"Name is required."_s);  // typing is no form change
    save();
    EXPECT_EQ(error(), u"Instructions are required."_s);
    dialog->instructionsField()->setText(u"Summarise the news"_s);
    // A change in the form's state clears the old message, unlike typing in a field, which left it
    // standing above.
    dialog->form().repeatChanged(ScheduleRepeat::interval);
    test::settle();
    EXPECT_EQ(error(), QString());
    // 60 is one past the highest number of minutes.
    type(dialog->everyField(), u"60"_s);
    save();
    EXPECT_EQ(error(), u"Minutes must be from 1 to 59."_s);
    // An emptied field keeps the last number that read.
    type(dialog->everyField(), QString());
    // The empty field does not replace the 60 read before, so the save is refused for the same
    // reason.
    save();
    EXPECT_EQ(error(), u"Minutes must be from 1 to 59."_s);
    dialog->form().unitChanged(ScheduleIntervalUnit::hour);
    test::settle();
    // The limit follows the unit: 24 would do for minutes but is one past the 23 allowed for
    // hours.
    type(dialog->everyField(), u"24"_s);
    save();
    EXPECT_EQ(error(), u"Hours must be from 1 to 23."_s);
    EXPECT_EQ(dialog->nameField()->text(), u"Digest"_s);
    EXPECT_TRUE(saved.isEmpty());
    // Each refusal happened before a request was made, so the service saw nothing.
    EXPECT_TRUE(requestsTo(u"/api/agent/tasks"_s).isEmpty());
}

TEST_F(ScheduleDialogTest, SavingANewTaskHandsItOnOnceAndCloses) {
    // The service takes a moment, so that the dialog shows its saving state.
    backend.setTimeScale(1);
    backend.route("POST", "/api/agent/tasks", [](const BackendRequest& r) {
        // The reply is the sent task with an id and a status added, so the name checked later has
        // made the trip to the service and back. A request without readable JSON would start from
        // an empty object.
        Json task = r.json.value_or(Json::object());
        task["id"] = "task-9";
        task["status"] = "active";
        return BackendResponse::json({{"task", task}}).afterDelay(400);
    });
    open();
    type(dialog->nameField(), u"Digest"_s);
    dialog->instructionsField()->setText(u"Summarise the news"_s);
    click(dialog->saveButton());
    test::settle();
    ASSERT_TRUE(dialog);
    // While the request runs the button reads Saving and a second press sends nothing more.
    EXPECT_EQ(dialog->saveButton()->QAbstractButton::text(), u"Saving"_s);
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_FALSE(dialog->advancedField()->isEnabled());
    // Qt ignores a click on a disabled button. The request count below confirms that only one was
    // sent.
    dialog->saveButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !saved.isEmpty(); }));
    test::settle();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().name, u"Digest"_s);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(requestsTo(u"/api/agent/tasks"_s).size(), 1);
    // The callbacks can run before the dialog's route is gone, so the closing gets its own wait.
    EXPECT_TRUE(test::spinUntil([&] { return topRoute() == nullptr; }));
}

TEST_F(ScheduleDialogTest, EditingSavesWithoutTheCreationCallback) {
    ScheduledTask task;
    task.id = u"task-1"_s;
    task.name = u"Morning briefing"_s;
    task.instruction = u"Summarise my unread mail"_s;
    task.schedule.repeat = u"daily"_s;
    // An hour without minutes is a valid stored time and shows as 9:00 AM.
    task.schedule.time = u"9"_s;
    open(task);
    EXPECT_EQ(dialog->nameField()->text(), u"Morning briefing"_s);
    EXPECT_EQ(dialog->timeField()->text(), u"9:00 AM"_s);
    save();
    ASSERT_TRUE(test::spinUntil([&] { return !saved.isEmpty(); }));
    EXPECT_EQ(saved.first().id, u"task-1"_s);
    // An edited task is handed on as saved but does not count as created.
    EXPECT_EQ(created, 0);
}

TEST_F(ScheduleDialogTest, PickersWriteTheirChoiceAndACancelChangesNothing) {
    open();
    // The time picker opens at the form's time; OK stores it on 24 hours.
    dialog->pickTime();
    test::settle();
    auto* edit = find<QTimeEdit>(topRoute(), "scheduleTimeEdit");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->time(), QTime(9, 0));
    edit->setTime(QTime(18, 45));
    click(find<QAbstractButton>(topRoute(), "pickerConfirm"));
    test::settle();
    // The same choice has two forms: 18:45 in the form's state and 6:45 PM in the field.
    EXPECT_EQ(scheduleFormData(dialog->form().state()).time, u"18:45"_s);
    EXPECT_EQ(dialog->timeField()->text(), u"6:45 PM"_s);

    // End time: a day, then a cancelled time leaves the end as it was.
    dialog->pickEndsAt();
    test::settle();
    auto* calendar = find<QCalendarWidget>(topRoute(), "scheduleCalendar");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->minimumDate(), QDate::currentDate());
    // The last day is 1 January five years ahead, so a calendar opened in June 2025 would end on 1
    // January 2030.
    EXPECT_EQ(calendar->maximumDate(), QDate(QDate::currentDate().year() + 5, 1, 1));
    click(find<QAbstractButton>(topRoute(), "pickerConfirm"));
    test::settle();
    ASSERT_TRUE(find<QTimeEdit>(topRoute(), "scheduleTimeEdit"));
    click(find<QAbstractButton>(topRoute(), "pickerCancel"));
    test::settle();
    // The confirmed day alone must not leave a half-chosen end behind.
    EXPECT_EQ(scheduleFormData(dialog->form().state()).endsAt, QString());

    dialog->form().repeatChanged(ScheduleRepeat::once);

    test::settle();
    dialog->pickDate();
    test::settle();
    calendar = find<QCalendarWidget>(topRoute(), "scheduleCalendar");
    ASSERT_TRUE(calendar);
    // Three days ahead lies within the calendar's range and differs from today, so the field
    // cannot pass by showing a default.
    const QDate day = QDate::currentDate().addDays(3);
    calendar->setSelectedDate(day);
    click(find<QAbstractButton>(topRoute(), "pickerConfirm"));
    test::settle();
    EXPECT_EQ(dialog->advancedField()->text(), day.toString(u"yyyy-MM-dd"_s));
}

}  // namespace

namespace tovik::rovivod_ai {

// What the stand-in makes of a saved schedule reads as the dialog wrote it: the chosen days, the
// clock on the 12-hour dial and the zone's short name; an active daily task knows its next run.
TEST_F(WorkspaceFixture, TheStandInsScheduleWordsKeepTheDaysAndTheClock) {
    ScheduleTaskDraft weekly;
    weekly.name = u"Digest"_s;
    weekly.instruction = u"Summarise the news"_s;
    weekly.repeat = u"weekly"_s;
    weekly.timezone = u"Etc/UTC"_s;
    weekly.time = u"09:00"_s;
    weekly.on = QStringList{u"Monday"_s, u"Wednesday"_s};
    const ScheduledTask saved = test::runSync(repository->createScheduledTask(weekly));
    // Three conversions meet in this text: the list of days is joined with a comma, 09:00 becomes
    // 9:00 AM, and Etc/UTC is shortened to UTC.
    EXPECT_EQ(saved.expression, u"Every week on Monday, Wednesday at 9:00 AM UTC"_s);
    ASSERT_TRUE(saved.nextRunAt.has_value());
    const QList<ScheduledTask> tasks = test::runSync(repository->getScheduledTasks());
    // Without this flag the loop would pass without checking anything if no active daily task were
    // in the list.
    bool seen = false;
    for (const ScheduledTask& t : tasks)
        if (t.status == u"active"_s && t.schedule.repeat == u"daily"_s) {
            seen = true;
            EXPECT_TRUE(t.nextRunAt.has_value()) << t.id.toStdString();
        }
    EXPECT_TRUE(seen);
}

}  // namespace tovik::rovivod_ai

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear and then weighted, green
// the most. Black gives 0 and white gives 1.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

TEST_F(ScheduleDialogTest, TheSelectedHourReadsClearlyInTheLightTheme) {
    open();
    dialog->pickTime();
    test::settle();
    auto* edit = find<QTimeEdit>(topRoute(), "scheduleTimeEdit");
    ASSERT_TRUE(edit);
    // The palette may be completed only when the widget is polished, so this is done before the
    // colours are read.
    edit->ensurePolished();
    const QColor text = edit->palette().color(QPalette::HighlightedText);
    const QColor back = edit->palette().color(QPalette::Highlight);
    // The contrast ratio adds 0.05 to both luminances. White on black gives 1.05 / 0.05 = 21, and
    // dividing the larger by the smaller makes the order of the two colours irrelevant.
    const double a = luminance(text) + 0.05, b = luminance(back) + 0.05;
    // 4.5 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5)
        << text.name().toStdString() << " on " << back.name().toStdString();
    click(find<QAbstractButton>(topRoute(), "pickerCancel"));
    test::settle();
}

}  // namespace
