/*
 * Turns the service's scheduled task JSON into entities in two stages, and a task draft into a
 * request body. The fromJson stage copies values with little judgement and keeps times as text;
 * the toEntity stage parses those times. Values of an unexpected kind are mostly turned into text
 * or left at their defaults, and list elements that are not objects are dropped. Both response
 * readers build their tasks through the same task reader, so a change there reaches the two of
 * them.
 */
#include "rovivod_ai/src/data/models/scheduled_task_models.h"

#include "platform/json/json_getters.h"
#include "platform/regex/regex.h"
#include "platform/text/iso_time.h"
#include "rovivod_ai/src/data/models/json_read.h"

namespace tovik::rovivod_ai {

namespace schedule_read {

// The text is compared untrimmed, so a single space still counts as a value here; _parseDateTime
// trims for itself.
std::optional<QString> _string(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    const QString t = json::asText(*value);
    if (t.isEmpty() || t == QLatin1String("null")) return std::nullopt;
    return t;
}

std::optional<QDateTime> _parseDateTime(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const QString t = text->trimmed();
    if (auto parsed = tovik::text::parseIso8601(t); parsed && parsed->isValid()) return parsed;
    // This takes what the ISO parser turned down, for instance a one-digit hour: "2024-05-01 9:05"
    // gives 09:05 with the seconds set to 0. The anchors reject any trailing text.
    static const Regex kLoose(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const auto m = kLoose.exec(t, 0);
    if (!m) return std::nullopt;
    const QDate date(m->captured(1).toInt(), m->captured(2).toInt(), m->captured(3).toInt());
    const QString sec = m->captured(6);
    const QTime time(m->captured(4).toInt(), m->captured(5).toInt(), sec.isEmpty() ? 0 : sec.toInt());
    // The pattern checks digit counts and not the calendar: "2024-02-30 10:00" matches but has no
    // valid date, so the result is none.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime);
}

}  // namespace schedule_read

using schedule_read::_parseDateTime;
using schedule_read::_string;

namespace {

// A missing key, a null value and a parent that is not an object all give nullptr, which lets the
// readers below treat the three alike.
const Json* at(const Json& o, const char* key) {
    return wire::first(o, {key});
}

QString textOr(const Json& o, const char* key) {
    return _string(at(o, key)).value_or(QString());
}

// The whole text has to be a number that fits an int: "15" gives 15, while "15th" gives none.
std::optional<int> integerText(const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

std::optional<ScheduledTaskOn> scheduledTaskOnFromJson(const Json& v) {
    if (v.is_null()) return std::nullopt;
    // Clamping comes before the narrowing to int, since 4294967297 would otherwise wrap round to
    // 1. A number with a fraction is not an integer in JSON terms and falls through to none.
    if (v.is_number_integer())
        return ScheduledTaskOn::monthDay(int(std::clamp<qint64>(v.get<qint64>(), INT_MIN, INT_MAX)));
    if (v.is_string()) {
        const QString t = json::asText(v).trimmed();
        if (t.isEmpty()) return std::nullopt;
        // The number test has to come before the name: "15" is day 15 of the month, and "monday"
        // fails the test and becomes a day name.
        if (const auto d = integerText(t)) return ScheduledTaskOn::monthDay(*d);
        return ScheduledTaskOn::day(t);
    }
    if (v.is_array()) {
        QStringList names;
        for (const Json& item : v) {
            if (!item.is_string()) continue;
            const QString t = json::asText(item).trimmed();
            if (!t.isEmpty()) names.append(t);
        }
        if (names.isEmpty()) return std::nullopt;
        // A list with one usable name takes the single-day form, so ["monday", ""] and "monday"
        // read the same.
        if (names.size() == 1) return ScheduledTaskOn::day(names.first());
        return ScheduledTaskOn::days(names);
    }
    return std::nullopt;
}

TaskScheduleModel TaskScheduleModel::fromJson(const Json& o) {
    TaskScheduleModel m;
    // A number loses its fraction, so 2.9 gives 2, but text must be a whole number: "2" is taken
    // and "2.5" leaves the field unset.
    if (const Json* e = at(o, "every")) {
        if (e->is_number())
            m.every = wire::truncated(e->get<double>());
        else if (e->is_string())
            if (const auto d = integerText(json::asText(*e).trimmed())) m.every = *d;
    }
    m.repeat = _string(at(o, "repeat"));
    m.time = _string(at(o, "time"));
    m.timezone = _string(at(o, "timezone"));
    m.unit = _string(at(o, "unit"));
    m.repeats = _string(at(o, "repeats"));
    m.when = _string(at(o, "when"));
    m.expression = textOr(o, "expression");
    if (const Json* on = at(o, "on")) m.on = scheduledTaskOnFromJson(*on);
    return m;
}

TaskSchedule TaskScheduleModel::toEntity() const {
    // The values are matched to the entity's fields by position. Neighbours of the same type, such
    // as repeat and time, could be swapped without a compile error, so this order must follow the
    // entity's declaration.
    return TaskSchedule{repeat, time, timezone, on, every, unit, repeats, when, expression};
}

ScheduledTaskModel ScheduledTaskModel::fromJson(const Json& o) {
    ScheduledTaskModel m;
    // A task may carry its schedule as an object or lie flat. In the flat form the schedule takes
    // just the timezone and expression from the task itself, and its other fields stay unset.
    if (const Json* s = at(o, "schedule"); s && s->is_object()) {
        m.schedule = TaskScheduleModel::fromJson(*s);
    } else {
        m.schedule.timezone = _string(at(o, "timezone"));
        m.schedule.expression = textOr(o, "expression");
    }
    m.id = textOr(o, "id");
    m.agentId = _string(at(o, "agent_id"));
    m.name = textOr(o, "name");
    m.action = textOr(o, "action");
    m.instruction = textOr(o, "instruction");
    m.title = textOr(o, "title");
    m.body = textOr(o, "body");
    m.type = textOr(o, "type");
    m.cronExpression = _string(at(o, "cron_expression"));
    m.runAt = _string(at(o, "run_at"));
    m.timezone = textOr(o, "timezone");
    m.endsAt = _string(at(o, "ends_at"));
    m.status = textOr(o, "status");
    m.nextRunAt = _string(at(o, "next_run_at"));
    m.lastRunAt = _string(at(o, "last_run_at"));
    m.lastStatus = _string(at(o, "last_status"));
    // A count sent as text is not converted and leaves runCount at 0.
    if (const Json* c = at(o, "run_count"); c && c->is_number())
        m.runCount = wire::truncated(c->get<double>());
    m.createdAt = _string(at(o, "created_at"));
    // This has to run after the schedule has been read, because the schedule's expression stands
    // in when the task has none of its own.
    m.expression = _string(at(o, "expression")).value_or(m.schedule.expression);
    return m;
}

// A time that is missing and one that cannot be parsed both become none here, so the difference
// can be seen only in the model's text. The order of values must match the entity's fields.
ScheduledTask ScheduledTaskModel::toEntity() const {
    return ScheduledTask{id,
                         agentId,
                         name,
                         action,
                         instruction,
                         title,
                         body,
                         type,
                         cronExpression,
                         _parseDateTime(runAt),
                         timezone,
                         _parseDateTime(endsAt),
                         status,
                         _parseDateTime(nextRunAt),
                         _parseDateTime(lastRunAt),
                         lastStatus,
                         runCount,
                         _parseDateTime(createdAt),
                         expression,
                         schedule.toEntity()};
}

GetScheduledTasksResponseModel GetScheduledTasksResponseModel::fromJson(const Json& o) {
    GetScheduledTasksResponseModel m;
    // A bad element is skipped by itself and the tasks around it are kept, in the order received.
    if (const Json* t = at(o, "tasks"); t && t->is_array())
        for (const Json& item : *t)
            if (item.is_object()) m.tasks.append(ScheduledTaskModel::fromJson(item));
    return m;
}

QList<ScheduledTask> GetScheduledTasksResponseModel::toEntities() const {
    QList<ScheduledTask> out;
    for (const auto& t : tasks) out.append(t.toEntity());
    return out;
}

ScheduleAgentDetailsModel ScheduleAgentDetailsModel::fromJson(const Json& o) {
    ScheduleAgentDetailsModel m;
    // The tasks lie beside the agent object and not inside it, so they are read even when the
    // agent is missing and its fields stay empty.
    if (const Json* a = at(o, "agent"); a && a->is_object()) {
        m.id = textOr(*a, "id");
        m.title = textOr(*a, "title");
        m.agentName = textOr(*a, "agent_name");
        m.shape = textOr(*a, "agent_shape");
        m.color = textOr(*a, "agent_color");
        m.emoji = textOr(*a, "agent_emoji");
        m.type = textOr(*a, "agent_type");
    }
    if (const Json* t = at(o, "tasks"); t && t->is_array())
        for (const Json& item : *t)
            if (item.is_object()) m.tasks.append(ScheduledTaskModel::fromJson(item));
    return m;
}

ScheduleAgentDetails ScheduleAgentDetailsModel::toEntity() const {
    ScheduleAgentDetails d{id, title, agentName, shape, color, emoji, type, {}};
    for (const auto& t : tasks) d.tasks.append(t.toEntity());
    return d;
}

// The first four keys are written in every case. The others are left out when unset, so the
// request says nothing about them.
Json scheduleTaskDraftJson(const ScheduleTaskDraft& draft) {
    Json out{{"name", wire::toJson(draft.name)},
             {"instruction", wire::toJson(draft.instruction)},
             {"repeat", wire::toJson(draft.repeat)},
             {"timezone", wire::toJson(draft.timezone)}};
    if (draft.time) out["time"] = wire::toJson(*draft.time);
    if (draft.on) {
        // The three shapes are ones scheduledTaskOnFromJson can read: a text for one day, an array
        // for several, a number for a day of the month. The final get relies on int being what
        // remains after the two text forms.
        if (const auto* s = std::get_if<QString>(&*draft.on))
            out["on"] = wire::toJson(*s);
        else if (const auto* l = std::get_if<QStringList>(&*draft.on)) {
            Json names = Json::array();
            for (const QString& n : *l) names.push_back(wire::toJson(n));
            out["on"] = names;
        } else
            out["on"] = std::get<int>(*draft.on);
    }
    if (draft.every) out["every"] = *draft.every;
    if (draft.unit) out["unit"] = wire::toJson(*draft.unit);
    if (draft.repeats) out["repeats"] = wire::toJson(*draft.repeats);
    if (draft.date) out["date"] = wire::toJson(*draft.date);
    if (draft.endsAt) out["ends_at"] = wire::toJson(*draft.endsAt);
    // This must stay after the line above it: when both are set, clearing wins. It sends an
    // explicit null, which differs from leaving the key out.
    if (draft.clearEndsAt) out["ends_at"] = nullptr;
    return out;
}

}  // namespace tovik::rovivod_ai
