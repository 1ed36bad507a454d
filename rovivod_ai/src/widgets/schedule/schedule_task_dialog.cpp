/*
 * Builds the form for a scheduled task and keeps it in step with a form cubit. The choices go to
 * the cubit, its stream calls render(), and render() writes the new state back and shows the rows
 * that the repeat kind needs. The name and the instructions work otherwise: they stay in their
 * input fields and are read when Save is pressed. The time and the dates come from coroutines that
 * await a modal picker, so these check that the dialog still exists before they go on. A succeeded
 * state runs the callbacks once and then pops the route.
 */
#include "rovivod_ai/src/widgets/schedule/schedule_task_dialog.h"

#include "core/theme/theme_scope.h"
#include "platform/locator/service_locator.h"
#include "platform/paint/smooth_painter.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/cubit/roster_panel_cubit.h"
#include "rovivod_ai/src/presentation/schedule/schedule_texts.h"
#include "rovivod_ai/src/widgets/chat/chat_widgets.h"
#include "rovivod_ai/src/widgets/schedule/filter_chip.h"
#include "rovivod_ai/src/widgets/schedule/schedule_pickers.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/forms/tovik_dropdown.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai {

namespace st = schedule_texts;

SchedulePickerField::SchedulePickerField(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // The width may grow with the form, while the height stays at the 48 of sizeHint().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SchedulePickerField::sizeHint() const { return {200, 48}; }

void SchedulePickerField::paintEvent(QPaintEvent*) {
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    paint::SmoothPainter p(this);
    QPainterPath box;
    // A 1 px pen is centred on its path, so the half pixel inset makes the outline cover 0 to 1
    // from the edge and keeps it from being cut off.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, scheme.surface);
    p.strokePath(box, QPen(scheme.outlineVariant, 1));
    QColor ink = scheme.onSurface;
    // render() disables the field while a save runs, and half opacity is how that shows, since the
    // box itself is painted the same in both states.
    if (!isEnabled()) ink.setAlphaF(0.5f);
    ui::paintSingleLine(p, QRectF(rect()).adjusted(14, 0, -14, 0), text(), chat::chatTextStyle(this, 14, 400, ink),
                        ink, Qt::AlignVCenter | Qt::AlignLeft);
}

namespace {

// Values travel as QVariant, with enums stored as int. The callbacks cast them back, and render()
// has to wrap its values in the same way. The parent is set after construction and then owns the
// dropdown.
ui::TovikDropdown* dropdown(QList<QVariant> items, std::function<void(const QVariant&)> onChanged,
                            std::function<QString(const QVariant&)> label, QWidget* parent) {
    ui::TovikDropdown::Options o;
    o.items = std::move(items);
    o.onChanged = std::move(onChanged);
    o.itemLabel = std::move(label);
    auto* d = new ui::TovikDropdown(std::move(o));
    d->setParent(parent);
    return d;
}

}  // namespace

// The task supplies just the first name and instructions and decides whether this is a new one;
// the other starting values come from the form's state. All controls must exist before the
// render() at the end, because it touches nearly every one of them.
ScheduleTaskDialog::ScheduleTaskDialog(std::shared_ptr<ScheduleTaskFormCubit> form, std::optional<ScheduledTask> task,
                                       Callbacks callbacks, QWidget* parent)
    : QWidget(parent), _form(std::move(form)), _forNewTask(!task), _callbacks(std::move(callbacks)) {
    setObjectName(u"scheduleTaskDialog"_s);
    const auto scheme = core::ThemeScope::refOf(this)->scheme;
    // A reference into the form's state, used only while the controls are being built.
    const ScheduleTaskFormData& first = scheduleFormData(_form->state());
    auto* column = ui::vbox(this, 12);

    ui::TovikInputField::Options name;
    // render() does not write the name or the instructions, so typed text survives each state
    // change, a failed save included.
    name.text = task ? task->name : QString();
    name.hintText = u"Name"_s;
    // Enter in the name goes on to the instructions, the form's next field.
    name.onFieldSubmitted = [this](const QString&) { _instructions->editor()->setFocus(Qt::TabFocusReason); };
    _name = new ui::TovikInputField(std::move(name), this);
    _name->setObjectName(u"scheduleName"_s);
    column->addWidget(_name);

    ui::TovikInputField::Options instructions;
    instructions.text = task ? task->instruction : QString();
    instructions.hintText = u"Instructions..."_s;
    instructions.keyboardType = ui::KeyboardType::multiline;
    instructions.minLines = 4;
    instructions.maxLines = 6;
    _instructions = new ui::TovikInputField(std::move(instructions), this);
    _instructions->setObjectName(u"scheduleInstructions"_s);
    column->addWidget(_instructions);

    QList<QVariant> repeats;
    for (ScheduleRepeat r : {ScheduleRepeat::once, ScheduleRepeat::interval, ScheduleRepeat::daily,
                             ScheduleRepeat::weekdays, ScheduleRepeat::weekly, ScheduleRepeat::custom})
        repeats << QVariant(int(r));
    _repeat = dropdown(
        repeats, [this](const QVariant& v) { _form->repeatChanged(ScheduleRepeat(v.toInt())); },
        [](const QVariant& v) { return st::repeatLabel(ScheduleRepeat(v.toInt())); }, this);
    _repeat->setObjectName(u"scheduleRepeat"_s);
    column->addWidget(_repeat);

    ui::TovikInputField::Options time;
    time.text = st::clockLabel(first.time);
    // Typing is off because the text is a formatted label of the form's time; a tap opens the
    // picker instead.
    time.readOnly = true;
    time.onTap = [this] {
        // render() does not disable this field during a save, so the tap itself has to check. The
        // returned task can be dropped: a QCoro task starts at once and runs on without its
        // handle.
        if (!std::holds_alternative<ScheduleTaskFormSubmitting>(_form->state())) pickTime();
    };
    _time = new ui::TovikInputField(std::move(time), this);
    _time->setObjectName(u"scheduleTime"_s);
    column->addWidget(_time);

    auto* days = new ChipWrap(8, this);
    _dayRow = days;
    // Chips are appended in the order of weekdayNames(), and render() pairs chip and name by
    // index. Both loops must keep using the same list in the same order.
    for (const QString& day : st::weekdayNames()) {
        auto* chip = new FilterChip(st::dayChipLabel(day), {}, _dayRow);
        chip->setObjectName(u"day-"_s + day);
        // A click just reports the day. Whether the chip looks selected is decided by render()
        // from the form's weekdays.
        connect(chip, &QAbstractButton::clicked, this, [this, day] { _form->weekdayToggled(day); });
        _chips << chip;
        days->addChip(chip);
    }
    column->addWidget(_dayRow);

    _everyRow = new QWidget(this);
    auto* every = ui::hbox(_everyRow, 8);
    ui::TovikInputField::Options everyOptions;
    everyOptions.text = QString::number(first.every);
    everyOptions.hintText = u"Every"_s;
    everyOptions.keyboardType = ui::KeyboardType::number;
    everyOptions.inputFormatters = {core::AppInputFormatters::allowOnly(u"[0-9]"_s)};
    everyOptions.onChanged = [this](const QString& text) {
        // Text that readEvery() turns down, such as a field emptied halfway through typing, leaves
        // the form's last number in place. render() does not write this field, so it cannot
        // disturb the typing.
        if (const std::optional<int> n = st::readEvery(text)) _form->everyChanged(*n);
    };
    _every = new ui::TovikInputField(std::move(everyOptions), _everyRow);
    _every->setObjectName(u"scheduleEvery"_s);
    every->addWidget(_every, 1);
    _unit = dropdown(
        {QVariant(int(ScheduleIntervalUnit::minute)), QVariant(int(ScheduleIntervalUnit::hour))},
        [this](const QVariant& v) { _form->unitChanged(ScheduleIntervalUnit(v.toInt())); },
        [](const QVariant& v) {
            return ScheduleIntervalUnit(v.toInt()) == ScheduleIntervalUnit::minute ? u"Minutes"_s : u"Hours"_s;
        },
        _everyRow);
    _unit->setObjectName(u"scheduleUnit"_s);
    every->addWidget(_unit, 1);
    column->addWidget(_everyRow);

    // Holds the custom kind and its two possible details. render() shows the day of the month for
    // monthly, the single weekday for weekly, and neither for daily.
    _customBox = new QWidget(this);
    auto* custom = ui::vbox(_customBox, 12);
    _custom = dropdown(
        {QVariant(int(ScheduleCustomRepeats::daily)), QVariant(int(ScheduleCustomRepeats::weekly)),
         QVariant(int(ScheduleCustomRepeats::monthly))},
        [this](const QVariant& v) { _form->customRepeatsChanged(ScheduleCustomRepeats(v.toInt())); },
        [](const QVariant& v) { return st::capitalize(scheduleCustomRepeatsName(ScheduleCustomRepeats(v.toInt()))); },
        _customBox);
    _custom->setObjectName(u"scheduleCustomRepeats"_s);
    custom->addWidget(_custom);
    QList<QVariant> monthDays;
    for (int d = 1; d <= 31; ++d) monthDays << QVariant(d);
    _monthDay = dropdown(
        monthDays, [this](const QVariant& v) { _form->monthDayChanged(v.toInt()); },
        [](const QVariant& v) { return u"Day %1"_s.arg(v.toInt()); }, _customBox);
    _monthDay->setObjectName(u"scheduleMonthDay"_s);
    custom->addWidget(_monthDay);
    QList<QVariant> dayNames;
    for (const QString& d : st::weekdayNames()) dayNames << QVariant(d);
    // Works on the same weekday list as the chips, but selects one day where a chip toggles one.
    _singleDay = dropdown(
        dayNames, [this](const QVariant& v) { _form->selectSingleWeekday(v.toString()); },
        [](const QVariant& v) { return st::capitalize(v.toString()); }, _customBox);
    _singleDay->setObjectName(u"scheduleSingleDay"_s);
    custom->addWidget(_singleDay);
    column->addWidget(_customBox);

    _error = chat::chatText(QString(), chat::chatTextStyle(this, 12, 400, scheme.error), 0, this);
    _error->setObjectName(u"scheduleError"_s);
    column->addWidget(_error);

    // The column already puts 12 between its rows, so the spacers hold the wanted gap less 12: 8 -
    // 12 = -4 brings the gap above the field down to 8, and 16 - 12 = 4 below it gives 16. A
    // change of the column's spacing must be made here too.
    column->addSpacing(8 - 12);
    _advanced = new SchedulePickerField(this);
    _advanced->setObjectName(u"scheduleAdvanced"_s);
    // One field serves two values. The repeat kind is read at the click, by the same test that
    // render() uses for the text, so the picker matches what the field shows.
    connect(_advanced, &QAbstractButton::clicked, this, [this] {
        if (scheduleFormData(_form->state()).repeat == ScheduleRepeat::once)
            pickDate();
        else
            pickEndsAt();
    });
    column->addWidget(_advanced);
    column->addSpacing(16 - 12);

    ui::TovikAppButton::Options saveOptions;
    saveOptions.width = ui::kInfiniteWidth;
    _save = ui::TovikAppButton::elevated(
        u"Save"_s,
        [this] {
            // Stands beside the disabled button, so that a press arriving during a save does not
            // submit a second time.
            if (std::holds_alternative<ScheduleTaskFormSubmitting>(_form->state())) return;
            // The one place where the typed name and instructions reach the form.
            _form->submit(_name->text(), _instructions->text());
        },
        saveOptions);
    _save->setObjectName(u"scheduleSave"_s);
    column->addWidget(_save);

    // The listener holds a guarded pointer, so a state delivered after the dialog has gone does
    // nothing.
    QPointer<ScheduleTaskDialog> self(this);
    _sub = _form->stream().listen([self](const ScheduleTaskFormState& s) {
        if (self) self->render(s);
    });
    // Draws the current state now instead of waiting for the next change.
    render(_form->state());
}

bool ScheduleTaskDialog::event(QEvent* event) {
    // The fields and pickers read the theme as they paint; the error line holds the colour it was
    // made in. What the person typed and chose stays where it is.
    if (event->type() == core::ThemeScope::themeChangedEvent())
        _error->setStyle(chat::chatTextStyle(this, 12, 400, core::ThemeScope::refOf(this)->scheme.error));
    return QWidget::event(event);
}

// The subscription goes first, so that closing the form cannot call render() on a dialog being
// destroyed. The dialog closes the form even though it shares ownership, so a form handed in ends
// with it.
ScheduleTaskDialog::~ScheduleTaskDialog() {
    _sub.cancel();
    if (_form) _form->close();
}

// Sets the controls from the state alone, so it can run any number of times. For example, a custom
// repeat of the monthly kind shows the time and the day of the month, and hides the chips, the
// interval row and the single weekday.
void ScheduleTaskDialog::render(const ScheduleTaskFormState& state) {
    const ScheduleTaskFormData& d = scheduleFormData(state);
    const bool submitting = std::holds_alternative<ScheduleTaskFormSubmitting>(state);
    _repeat->setValue(QVariant(int(d.repeat)));
    _repeat->setEnabled(!submitting);
    const QString label = st::clockLabel(d.time);
    // Compared first, so that an unchanged label is not written again on each state.
    if (_time->text() != label) _time->setText(label);
    // An interval counts minutes or hours and has no time of day; the other kinds all show the
    // time.
    _time->setVisible(d.repeat != ScheduleRepeat::interval);
    _dayRow->setVisible(d.repeat == ScheduleRepeat::weekly);
    for (qsizetype i = 0; i < _chips.size(); ++i) {
        _chips[i]->setSelected(d.weekdays.contains(st::weekdayNames()[i]));
        _chips[i]->setEnabled(!submitting);
    }
    _everyRow->setVisible(d.repeat == ScheduleRepeat::interval);
    _unit->setValue(QVariant(int(d.unit)));
    _unit->setEnabled(!submitting);
    _customBox->setVisible(d.repeat == ScheduleRepeat::custom);
    _custom->setValue(QVariant(int(d.customRepeats)));
    _custom->setEnabled(!submitting);
    _monthDay->setVisible(d.customRepeats == ScheduleCustomRepeats::monthly);
    _monthDay->setValue(QVariant(d.monthDay));
    _monthDay->setEnabled(!submitting);
    _singleDay->setVisible(d.customRepeats == ScheduleCustomRepeats::weekly);
    // The list can hold several days from the weekly chips, but this dropdown shows one: the
    // first, or monday when the list is empty.
    _singleDay->setValue(QVariant(d.weekdays.isEmpty() ? u"monday"_s : d.weekdays.first()));
    _singleDay->setEnabled(!submitting);
    const auto* ready = std::get_if<ScheduleTaskFormReady>(&state);
    // Only a ready state carries an error, so the line disappears as soon as a new save starts.
    const QString message = ready && ready->errorMessage ? *ready->errorMessage : QString();
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
    // An empty value shows the field's name instead, which serves as its placeholder.
    if (d.repeat == ScheduleRepeat::once)
        _advanced->setText(d.date.isEmpty() ? u"Date"_s : d.date);
    else
        _advanced->setText(d.endsAt.isEmpty() ? u"Ends at"_s : d.endsAt);
    _advanced->update();
    _advanced->setEnabled(!submitting);
    _save->setText(submitting ? u"Saving"_s : u"Save"_s);
    _save->setEnabled(!submitting);
    // Save and Saving differ in width, so the layout is told as well as the painter.
    _save->updateGeometry();
    _save->update();

    // The flag is set before the callbacks run, so that a further succeeded state cannot report or
    // pop twice.
    if (const auto* done = std::get_if<ScheduleTaskFormSucceeded>(&state); done && !_finished) {
        _finished = true;
        // Copied because the pointer leads into the state, which the callbacks might cause to be
        // replaced.
        const ScheduledTask saved = done->task;
        if (_callbacks.onSaved) _callbacks.onSaved(saved);
        if (_forNewTask && _callbacks.onCreated) _callbacks.onCreated();
        // Comes last, since popping the route can bring about the end of this dialog.
        ui::popRoute(this);
    }
}

// The event loop runs while the picker is open, so the dialog can be destroyed during the await.
// After it, members are reached through the guarded pointer, not through this.
QCoro::Task<void> ScheduleTaskDialog::pickTime() {
    QPointer<ScheduleTaskDialog> self(this);
    const QTime initial = st::pickerStartTime(scheduleFormData(_form->state()).time);
    const SchedulePickerTheme theme = scheduleTimePickerTheme(this);
    QCoro::Task<std::optional<QTime>> picking = pickScheduleTime(this, initial, theme);  // named before the await
    const std::optional<QTime> picked = co_await std::move(picking);
    // A time picked after the dialog went is dropped.
    if (!self || !picked) co_return;
    // The field is not written here: the form emits its new state and render() updates the label.
    self->_form->timeChanged(st::timeText(*picked));
}

QCoro::Task<void> ScheduleTaskDialog::pickDate() {
    QPointer<ScheduleTaskDialog> self(this);
    // Read once, so that the range and the starting day agree even when midnight passes between
    // the calls.
    const QDate today = QDate::currentDate();
    const st::DayRange range = st::pickerRange(today);
    const QDate initial = st::pickerStartDate(scheduleFormData(_form->state()).date, today);
    const SchedulePickerTheme theme = scheduleDatePickerTheme(this);
    QCoro::Task<std::optional<QDate>> picking = pickScheduleDate(this, initial, range.first, range.last, theme);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!self || !picked) co_return;
    self->_form->dateChanged(st::dateText(*picked));
}

// Asks for a day and then for a time, and tells the form only when both were given. Cancelling the
// second picker drops the day as well and leaves the old end in place.
QCoro::Task<void> ScheduleTaskDialog::pickEndsAt() {
    QPointer<ScheduleTaskDialog> self(this);
    const QDate today = QDate::currentDate();
    const st::DayRange range = st::pickerRange(today);
    const QString ends = scheduleFormData(_form->state()).endsAt;
    // The stored end is a day and a time parted by a space. Section 0 is the day, and an empty end
    // gives an empty text.
    const QDate initial = st::pickerStartDate(ends.section(u' ', 0, 0), today);
    const SchedulePickerTheme dateTheme = scheduleDatePickerTheme(this);
    QCoro::Task<std::optional<QDate>> pickingDay = pickScheduleDate(this, initial, range.first, range.last, dateTheme);
    const std::optional<QDate> day = co_await std::move(pickingDay);
    if (!self || !day) co_return;
    const QTime now = QTime::currentTime();
    const SchedulePickerTheme timeTheme = scheduleTimePickerTheme(self);
    // Starts from the present time rather than the stored one, cut to whole minutes: 14:37:52
    // becomes 14:37. The parent is the guarded pointer, because an await has already passed.
    QCoro::Task<std::optional<QTime>> pickingTime = pickScheduleTime(self, QTime(now.hour(), now.minute()), timeTheme);
    const std::optional<QTime> at = co_await std::move(pickingTime);
    if (!self || !at) co_return;
    self->_form->endsAtChanged(st::endsAtText(*day, *at));
}

ui::TovikAppDialog* ScheduleTaskDialog::inShell(ScheduleTaskDialog* dialog) {
    ui::TovikAppDialog::Options o;
    o.title = u"Schedule a task"_s;
    o.showClose = true;
    o.showDivider = true;
    o.content = dialog;
    o.maxWidth = 520;
    o.inset = QMargins(24, 24, 24, 24);
    o.radius = 16;
    auto* shell = new ui::TovikAppDialog(std::move(o));
    shell->setObjectName(u"scheduleTaskDialogShell"_s);
    return shell;
}

QCoro::Task<void> ScheduleTaskDialog::show(QWidget* context, std::shared_ptr<RosterPanelCubit> roster,
                                           std::shared_ptr<RovivodAiBloc> bloc, std::optional<ScheduledTask> task) {
    ServiceLocator& l = locator();
    // Made once outside the builder and shared with the dialog, which closes it when destroyed.
    auto form = std::make_shared<ScheduleTaskFormCubit>(l.get<CreateScheduledTaskUseCase>(),
                                                        l.get<EditScheduledTaskUseCase>(), task);
    Callbacks callbacks;
    // The callbacks hold shared pointers, which keep both objects alive while the dialog is open.
    // Either may be null, and its step is then skipped.
    callbacks.onSaved = [roster](const ScheduledTask& saved) {
        if (roster) roster->upsertTask(saved);
    };
    callbacks.onCreated = [bloc] {
        if (bloc) bloc->add(AgentsListRefreshRequested());
    };
    // Captures by value, because the builder may be called after the arguments of show() are out
    // of reach.
    const std::function<QWidget*()> builder = [form, task, callbacks]() -> QWidget* {
        return inShell(new ScheduleTaskDialog(form, task, callbacks));
    };
    // Named before the await.
    QCoro::Task<std::optional<std::any>> showing = ui::TovikAppDialog::show(context, builder);
    // The result is not needed: a save has already been reported through the callbacks.
    const std::optional<std::any> closed = co_await std::move(showing);
    Q_UNUSED(closed);
}

}  // namespace tovik::rovivod_ai
