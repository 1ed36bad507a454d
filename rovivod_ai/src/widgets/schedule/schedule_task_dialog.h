// The dialog that creates or edits a scheduled task: name, instructions, the repeat kind with the
// fields it needs (time, weekdays, interval, custom repetition), the date or end time, and Save.
// The values live in its ScheduleTaskFormCubit; a success hands the saved task on and closes it.
#pragma once

#include "platform/async/stream.h"
#include "rovivod_ai/src/presentation/cubit/schedule_task_form_cubit.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tovik::ui {
class TovikAppButton;
class TovikAppDialog;
class TovikDropdown;
class TovikInputField;
class TovikText;
}  // namespace tovik::ui

namespace tovik::rovivod_ai {

class FilterChip;
class RosterPanelCubit;
class RovivodAiBloc;

// An outlined box showing a text; taps reach its action only while it is enabled.
class SchedulePickerField : public QAbstractButton {
    Q_OBJECT
  public:
    explicit SchedulePickerField(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
};

class ScheduleTaskDialog : public QWidget {
    Q_OBJECT
  public:
    struct Callbacks {
        std::function<void(const ScheduledTask&)> onSaved;
        // Only for a new task.
        std::function<void()> onCreated;
    };
    ScheduleTaskDialog(std::shared_ptr<ScheduleTaskFormCubit> form, std::optional<ScheduledTask> task,
                       Callbacks callbacks, QWidget* parent = nullptr);
    ~ScheduleTaskDialog() override;

    // The dialog in its shell ("Schedule a task", close button, divider, at most 520 wide).
    static ui::TovikAppDialog* inShell(ScheduleTaskDialog* dialog);
    // Opens the dialog over `context` with a form made from the registered use cases; a save
    // upserts the task into the roster, a creation also refreshes the agent list. Completes when
    // the dialog closes.
    static QCoro::Task<void> show(QWidget* context, std::shared_ptr<RosterPanelCubit> roster,
                                  std::shared_ptr<RovivodAiBloc> bloc, std::optional<ScheduledTask> task);

    ScheduleTaskFormCubit& form() const { return *_form; }
    ui::TovikInputField* nameField() const { return _name; }
    ui::TovikInputField* instructionsField() const { return _instructions; }
    ui::TovikDropdown* repeatDropdown() const { return _repeat; }
    ui::TovikInputField* timeField() const { return _time; }
    ui::TovikInputField* everyField() const { return _every; }
    ui::TovikDropdown* unitDropdown() const { return _unit; }
    ui::TovikDropdown* customDropdown() const { return _custom; }
    ui::TovikDropdown* monthDayDropdown() const { return _monthDay; }
    ui::TovikDropdown* singleDayDropdown() const { return _singleDay; }
    const QList<FilterChip*>& dayChips() const { return _chips; }
    ui::TovikText* errorLine() const { return _error; }
    SchedulePickerField* advancedField() const { return _advanced; }
    ui::TovikAppButton* saveButton() const { return _save; }

    // The actions behind the Time and advanced fields (public for tests that answer the pickers).
    QCoro::Task<void> pickTime();
    QCoro::Task<void> pickDate();
    QCoro::Task<void> pickEndsAt();

  protected:
    bool event(QEvent* event) override;

  private:
    void render(const ScheduleTaskFormState& state);

    std::shared_ptr<ScheduleTaskFormCubit> _form;
    bool _forNewTask;
    Callbacks _callbacks;
    StreamSubscription _sub;
    bool _finished = false;
    ui::TovikInputField* _name;
    ui::TovikInputField* _instructions;
    ui::TovikDropdown* _repeat;
    ui::TovikInputField* _time;
    QWidget* _dayRow;
    QList<FilterChip*> _chips;
    QWidget* _everyRow;
    ui::TovikInputField* _every;
    ui::TovikDropdown* _unit;
    QWidget* _customBox;
    ui::TovikDropdown* _custom;
    ui::TovikDropdown* _monthDay;
    ui::TovikDropdown* _singleDay;
    ui::TovikText* _error;
    SchedulePickerField* _advanced;
    ui::TovikAppButton* _save;
};

}  // namespace tovik::rovivod_ai
