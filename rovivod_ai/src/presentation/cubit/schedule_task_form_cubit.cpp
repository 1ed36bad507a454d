/*
 * Turns the values of a schedule form into a request body and sends it. The constructor fills the
 * values from an existing task or leaves the defaults; a change then copies them, alters the copy
 * and emits it as a ready state without a message. On submit the two texts are checked, draft
 * checks the remaining values and builds the body, and the state moves to submitting, then to
 * succeeded or back to ready with a message. The values travel inside each of these states, so a
 * refused or failed submit keeps the input.
 */
#include "rovivod_ai/src/presentation/cubit/schedule_task_form_cubit.h"

#include "rovivod_ai/src/presentation/bloc/conversation_rules.h"

#include <QTimeZone>

namespace tovik::rovivod_ai {

namespace {

// A name's position is the number of its ScheduleRepeat value, used in both directions: index 3 is
// weekdays. The list and the enum must keep the same order, or tasks are read and sent with the
// wrong repeat.
const QStringList kRepeatNames{"once", "interval", "daily", "weekdays", "weekly", "custom"};
// Tied by position to ScheduleCustomRepeats in the same way.
const QStringList kCustomNames{"daily", "weekly", "monthly"};

// Digits and fixed separators in the given shape, where '9' stands for an ASCII digit.
bool matchesShape(const QString& text, QLatin1StringView shape) {
    // Equal lengths keep the index below valid in both strings. Only the form is compared: for
    // 9999-99-99, 2025-1-05 is too short and fails, while 2025-02-31 passes.
    if (text.size() != shape.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char want = shape[i].toLatin1();
        const QChar c = text[i];
        // The explicit range is narrower than QChar::isDigit, which also accepts the digits of
        // other scripts.
        if (want == '9' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(want)) return false;
    }
    return true;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Uses the computer's local date, so a moment near midnight UTC can give the day before or after
// its UTC date.
QString formatDate(const QDateTime& at) {
    const QDate d = at.toLocalTime().date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(twoDigits(d.month()), twoDigits(d.day()));
}

QString formatDateTime(const QDateTime& at) {
    const QTime t = at.toLocalTime().time();
    return formatDate(at) + u' ' + twoDigits(t.hour()) + u':' + twoDigits(t.minute());
}

// Reads a stored task back into form values. Whatever the task lacks gets a usable default, so
// switching to another repeat starts from filled fields.
ScheduleTaskFormData dataFrom(const std::optional<ScheduledTask>& task) {
    ScheduleTaskFormData d;
    if (!task) return d;
    const TaskSchedule& s = task->schedule;
    // A missing or unknown name is not found, gives -1 and leaves the default daily.
    if (const qsizetype i = kRepeatNames.indexOf(s.repeat.value_or(QString())); i >= 0)
        d.repeat = ScheduleRepeat(i);
    d.time = s.time.value_or(QStringLiteral("09:00"));
    // The days may be stored as one name or as a list, the two forms draft writes; both end up in
    // one list.
    QStringList days;
    if (s.on) {
        if (const auto day = s.on->dayName()) days.append(*day);
        if (const auto names = s.on->dayNames()) days.append(*names);
    }
    d.weekdays = days.isEmpty() ? QStringList{QStringLiteral("monday")} : days;
    // Clamping before the cast keeps a huge count huge instead of letting it wrap into a plausible
    // one: 4294967301 would become 5, but clamped it is 2147483647, which draft refuses for an
    // interval.
    d.every = s.every ? int(std::clamp<qint64>(*s.every, INT_MIN, INT_MAX)) : 30;
    d.unit = s.unit == QStringLiteral("hour") ? ScheduleIntervalUnit::hour : ScheduleIntervalUnit::minute;
    if (const qsizetype i = kCustomNames.indexOf(s.repeats.value_or(QString())); i >= 0)
        d.customRepeats = ScheduleCustomRepeats(i);
    d.monthDay = s.on && s.on->dayOfMonth() ? *s.on->dayOfMonth() : 1;
    // Date and end time exclude each other: a single run has only a date, a repeating task only an
    // end. Draft follows the same split.
    if (d.repeat == ScheduleRepeat::once && task->runAt) d.date = formatDate(*task->runAt);
    if (d.repeat != ScheduleRepeat::once && task->endsAt) d.endsAt = formatDateTime(*task->endsAt);
    return d;
}

}  // namespace

// A value outside the list gives an empty string rather than an invalid access.
QString scheduleRepeatName(ScheduleRepeat repeat) {
    return kRepeatNames.value(int(repeat));
}

QString scheduleCustomRepeatsName(ScheduleCustomRepeats repeats) {
    return kCustomNames.value(int(repeats));
}

// Works for any alternative because each has a data member. The reference points into the given
// state and must not outlive it.
const ScheduleTaskFormData& scheduleFormData(const ScheduleTaskFormState& state) {
    return std::visit([](const auto& s) -> const ScheduleTaskFormData& { return s.data; }, state);
}

QString scheduleTimeZoneNameFor(const QString& platformName) {
    const QString name = platformName.trimmed();
    if (name.contains(u'/')) return name;
    static const QList<std::pair<const char*, QStringList>> kTable = {
        {"Asia/Kolkata", {"ist", "india time", "india standard time"}},
        {"America/New_York", {"eastern time", "est", "eastern standard time", "eastern daylight time"}},
        {"America/Chicago", {"central time", "central standard time", "central daylight time"}},
        {"America/Denver", {"mountain time", "mountain standard time", "mountain daylight time"}},
        {"America/Phoenix", {"us mountain standard time", "arizona time"}},
        {"America/Los_Angeles", {"pacific time", "pst", "pacific standard time", "pacific daylight time"}},
        {"Pacific/Honolulu", {"hawaii time", "hst", "hawaiian standard time"}},
        {"Asia/Tokyo", {"tokyo", "japan time", "jst", "tokyo standard time"}},
        {"Asia/Seoul", {"korea time", "kst", "korea standard time"}},
        {"Asia/Shanghai", {"china time", "beijing", "china standard time"}},
        {"Asia/Hong_Kong", {"hong kong", "hkt", "hong kong standard time"}},
        {"Asia/Singapore", {"singapore", "sgt", "singapore standard time", "malay peninsula standard time"}},
        {"Asia/Dubai", {"dubai", "gst", "arabian standard time"}},
        {"Europe/London", {"london", "gmt", "gmt standard time", "greenwich mean time"}},
        {"Europe/Paris", {"paris", "cet", "romance standard time"}},
        {"Europe/Berlin", {"berlin", "w. europe standard time"}},
        {"Australia/Sydney", {"sydney", "aest", "aus eastern standard time"}},
        {"UTC", {"utc", "coordinated universal time"}},
    };
    // The table is in lower case and matches whole names: " PST " becomes pst and gives
    // America/Los_Angeles, while "PST8" finds nothing and gives UTC.
    const QString key = name.toLower();
    for (const auto& [iana, names] : kTable)
        if (names.contains(key)) return QString::fromLatin1(iana);
    return QStringLiteral("UTC");
}

QString scheduleTimeZoneName() {
    // The system's IANA id first: it names the zone exactly. The table only reads names and
    // abbreviations, for systems whose id is not in IANA form.
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId()).trimmed();
    if (id.contains(u'/')) return id;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& name : {id, zone.abbreviation(now), zone.displayName(now, QTimeZone::LongName)}) {
        // UTC from the table can mean a match or no match, so it ends the search only when the
        // name itself is utc. With an unlisted id and the abbreviation JST, the first round goes
        // on and the second returns Asia/Tokyo.
        const QString mapped = scheduleTimeZoneNameFor(name);
        if (mapped != QLatin1String("UTC") ||
            name.trimmed().compare(QLatin1String("utc"), Qt::CaseInsensitive) == 0)
            return mapped;
    }
    return QStringLiteral("UTC");
}

// The base class is initialised first, so dataFrom reads the task before it is moved into _task.
// An empty time zone function is replaced by the system lookup, so draft can call it unchecked.
ScheduleTaskFormCubit::ScheduleTaskFormCubit(std::shared_ptr<CreateScheduledTaskUseCase> create,
                                             std::shared_ptr<EditScheduledTaskUseCase> edit,
                                             std::optional<ScheduledTask> task,
                                             std::function<QString()> timeZoneName)
    : Cubit(ScheduleTaskFormReady{dataFrom(task), std::nullopt}),
      _create(std::move(create)),
      _edit(std::move(edit)),
      _task(std::move(task)),
      _timeZoneName(timeZoneName ? std::move(timeZoneName) : std::function<QString()>(scheduleTimeZoneName)) {
}

// The values are changed in a copy and emitted as a new state, since the current one is const. The
// new state has no message, so an earlier error disappears with the next change.
void ScheduleTaskFormCubit::edit(const std::function<void(ScheduleTaskFormData&)>& change) {
    ScheduleTaskFormData next = data();
    change(next);
    emitState(ScheduleTaskFormReady{std::move(next), std::nullopt});
}

void ScheduleTaskFormCubit::repeatChanged(ScheduleRepeat repeat) {
    edit([&](ScheduleTaskFormData& d) {
        d.repeat = repeat;
        // Toggling can empty the day list, but a custom weekly schedule needs a day, so monday is
        // filled in on entering that mode.
        if (repeat == ScheduleRepeat::custom && d.customRepeats == ScheduleCustomRepeats::weekly &&
            d.weekdays.isEmpty())
            d.weekdays = {QStringLiteral("monday")};
    });
}

void ScheduleTaskFormCubit::timeChanged(QString text) {
    edit([&](ScheduleTaskFormData& d) { d.time = text; });
}

void ScheduleTaskFormCubit::weekdayToggled(QString day) {
    edit([&](ScheduleTaskFormData& d) {
        // A day not yet present goes to the end, so the list keeps the order of choosing. This
        // matters for custom weekly, which sends only the first day.
        if (!d.weekdays.removeOne(day)) d.weekdays.append(day);
    });
}

void ScheduleTaskFormCubit::selectSingleWeekday(QString day) {
    edit([&](ScheduleTaskFormData& d) { d.weekdays = {day}; });
}

// Stores any number; the range depends on the unit, which may still change. 45 is accepted for
// minutes and refused for hours, and draft decides.
void ScheduleTaskFormCubit::everyChanged(int n) {
    edit([&](ScheduleTaskFormData& d) { d.every = n; });
}

void ScheduleTaskFormCubit::unitChanged(ScheduleIntervalUnit unit) {
    edit([&](ScheduleTaskFormData& d) { d.unit = unit; });
}

void ScheduleTaskFormCubit::customRepeatsChanged(ScheduleCustomRepeats value) {
    edit([&](ScheduleTaskFormData& d) {
        d.customRepeats = value;
        // The same fill-in as in repeatChanged, needed here because the mode can also be reached
        // by changing the custom kind.
        if (value == ScheduleCustomRepeats::weekly && d.weekdays.isEmpty())
            d.weekdays = {QStringLiteral("monday")};
    });
}

void ScheduleTaskFormCubit::monthDayChanged(int day) {
    edit([&](ScheduleTaskFormData& d) { d.monthDay = day; });
}

void ScheduleTaskFormCubit::dateChanged(QString text) {
    edit([&](ScheduleTaskFormData& d) { d.date = text; });
}

void ScheduleTaskFormCubit::endsAtChanged(QString text) {
    // A single run has no end, so the text is ignored and an earlier end time stays for a return
    // to a repeating choice.
    if (data().repeat == ScheduleRepeat::once) return;
    edit([&](ScheduleTaskFormData& d) { d.endsAt = text; });
}

// Only the fields that belong to the chosen repeat are checked and copied. A leftover value of
// another choice, such as an interval of 0 under daily, neither blocks the request nor enters it.
std::variant<ScheduleTaskDraft, QString> ScheduleTaskFormCubit::draft(const QString& name,
                                                                      const QString& instruction) const {
    const ScheduleTaskFormData& d = data();
    ScheduleTaskDraft body;
    body.name = name;
    body.instruction = instruction;
    body.timezone = _timeZoneName();
    if (d.repeat == ScheduleRepeat::once) {
        // An empty date is allowed for a single run and leaves the body's date unset.
        if (!d.date.isEmpty()) {
            if (!matchesShape(d.date, QLatin1StringView("9999-99-99")))
                return QStringLiteral("Date must be YYYY-MM-DD.");
            body.date = d.date;
        }
    } else if (!d.endsAt.isEmpty()) {
        if (!matchesShape(d.endsAt, QLatin1StringView("9999-99-99 99:99")))
            return QStringLiteral("End time must be YYYY-MM-DD HH:MM.");
        body.endsAt = d.endsAt;
    }
    // An empty end time is otherwise just left out of the body. The flag marks the case where the
    // edited task had an end and the user emptied it; for a new task it stays false.
    body.clearEndsAt = d.repeat != ScheduleRepeat::once && _task && _task->endsAt && d.endsAt.isEmpty();
    body.repeat = scheduleRepeatName(d.repeat);
    switch (d.repeat) {
        case ScheduleRepeat::once:
        case ScheduleRepeat::daily:
        case ScheduleRepeat::weekdays:
            body.time = d.time;
            break;
        case ScheduleRepeat::interval:
            if (d.unit == ScheduleIntervalUnit::minute && (d.every < 1 || d.every > 59))
                return QStringLiteral("Minutes must be from 1 to 59.");
            if (d.unit == ScheduleIntervalUnit::hour && (d.every < 1 || d.every > 23))
                return QStringLiteral("Hours must be from 1 to 23.");
            body.every = d.every;
            body.unit =
                d.unit == ScheduleIntervalUnit::hour ? QStringLiteral("hour") : QStringLiteral("minute");
            break;
        case ScheduleRepeat::weekly:
            if (d.weekdays.isEmpty()) return QStringLiteral("Choose at least one day.");
            body.time = d.time;
            // One day is sent as a plain name, several as a list.
            if (d.weekdays.size() == 1)
                body.on = d.weekdays.first();
            else
                body.on = d.weekdays;
            break;
        case ScheduleRepeat::custom:
            body.time = d.time;
            // Custom schedules have no count of their own in the form, so the step is fixed at 1.
            // For the daily kind, on stays unset.
            body.every = 1;
            body.repeats = scheduleCustomRepeatsName(d.customRepeats);
            if (d.customRepeats == ScheduleCustomRepeats::monthly) {
                if (d.monthDay < 1 || d.monthDay > 31) return QStringLiteral("Choose a day from 1 to 31.");
                body.on = d.monthDay;
            } else if (d.customRepeats == ScheduleCustomRepeats::weekly) {
                if (d.weekdays.isEmpty() || d.weekdays.first().isEmpty())
                    return QStringLiteral("Choose a day.");
                // Takes one day even if more are chosen: friday, monday sends friday.
                body.on = d.weekdays.first();
            }
            break;
    }
    return body;
}

QCoro::Task<void> ScheduleTaskFormCubit::submit(QString name, QString instruction) {
    // A repeated click while a request is running does nothing.
    if (std::holds_alternative<ScheduleTaskFormSubmitting>(state())) co_return;
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        emitState(ScheduleTaskFormReady{data(), QStringLiteral("Name is required.")});
        co_return;
    }
    const QString text = instruction.trimmed();
    if (text.isEmpty()) {
        emitState(ScheduleTaskFormReady{data(), QStringLiteral("Instructions are required.")});
        co_return;
    }
    // Built before the state changes, so a refused value returns to ready with its message and no
    // request is sent.
    auto built = draft(n, text);
    if (const QString* message = std::get_if<QString>(&built)) {
        emitState(ScheduleTaskFormReady{data(), *message});
        co_return;
    }
    // A copy, because data() refers into the state that the next line replaces, and the values are
    // needed again after the wait.
    const ScheduleTaskFormData values = data();
    emitState(ScheduleTaskFormSubmitting{values});
    const auto life = _lifetime.token();
    try {
        ScheduleTaskDraft body = std::get<ScheduleTaskDraft>(std::move(built));
        ScheduledTask saved;
        // The task given at construction decides: with one, its id is edited; without one, a new
        // task is created.
        if (_task) {
            auto editing = _edit->call(std::move(body), _task->id);
            saved = co_await editing;
        } else {
            auto creating = _create->call(std::move(body));
            saved = co_await creating;
        }
        // The cubit may have been destroyed or closed during the wait; then the result is dropped.
        // The error path tests the same before it emits.
        if (!life || isClosed()) co_return;
        emitState(ScheduleTaskFormSucceeded{values, std::move(saved)});
    } catch (...) {
        if (!life || isClosed()) co_return;
        // Returns the submitted values with the error's text, so the user can correct them and
        // submit again.
        emitState(ScheduleTaskFormReady{values, conversation::errorText(std::current_exception())});
    }
}

}  // namespace tovik::rovivod_ai
