/*
 * Reads loosely formed tool arguments into typed values and turns runtime answers into tool
 * results. The readers accept several spellings of a key and treat a missing or unusable value as
 * none or a default; inputs() alone can hand back an error text. The text readers rest on
 * firstText() and the time readers on readTime(). In the other direction, fromRuntime() and
 * refusalResult() put a task's map into the result data.
 */
#include "rovivod_ai/src/domain/tools/process/task_tool_support.h"

#include "platform/regex/regex.h"
#include "platform/text/iso_time.h"
#include "platform/text/trim.h"

namespace tovik::rovivod_ai::task_tools {
namespace {

// The order matters to inputs(), where the first key present decides the outcome.
const char* const kInputsKeys[] = {"inputs", "parameters", "params", "input"};

// The value must already be known to be a string, since get_ref throws for another type; the
// callers test is_string() first.
QString textValue(const Json& value) {
    return json::toQString(value.get_ref<const std::string&>());
}

// "a=1, b=2; c=3 and d=4" as a map of texts; none when it does not read that way.
std::optional<Json> namedPairs(const QString& text) {
    // A value runs lazily up to a separator that is followed by another "name=", or to the end. So
    // "a=1, 2, b=3" gives a as "1, 2" and b as "3", and "x=rock and roll" keeps its "and".
    static const Regex pattern(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(.*?)(?=\\s*(?:,|;|\\band\\b)"
                                              "\\s*[A-Za-z_][A-Za-z0-9_]*\\s*=|$)"),
                               QStringLiteral("gi"));
    Json map = Json::object();
    const auto matches = pattern.matchAll(text);
    if (matches.empty()) return std::nullopt;
    for (const RegexMatch& match : matches) {
        const QString value = text::trim(match.captured(2));
        // One empty value, as in "a=", rejects the whole text, not just that pair.
        if (value.isEmpty()) return std::nullopt;
        // A repeated name keeps its last value: "a=1, a=2" gives a as "2".
        map[json::toStdString(match.captured(1))] = json::toStdString(value);
    }
    return map;
}

std::optional<QDateTime> readTime(const Json& value, bool allowSpace) {
    if (!value.is_string()) return std::nullopt;
    QString text = text::trim(textValue(value));
    if (auto time = text::parseIso8601(text)) return time;
    if (allowSpace && text.contains(u' ')) {
        // Only the first space becomes the T between date and clock time; the text is then read
        // once more as ISO 8601.
        text[text.indexOf(u' ')] = u'T';
        return text::parseIso8601(text);
    }
    return std::nullopt;
}

}  // namespace

// Returns the first usable text in key order, trimmed. A value that is blank or not a string does
// not end the search: for name(), a blank "name" beside a "title" of " Backup " gives "Backup".
std::optional<QString> firstText(const ToolArguments& arguments, std::initializer_list<const char*> keys) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : keys) {
        const auto it = arguments.find(key);
        if (it == arguments.end() || !it->is_string()) continue;
        const QString text = text::trim(textValue(*it));
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

// The key "task" comes last here and in instruction(), so a lone "task" text serves as either,
// depending on which reader the tool calls.
std::optional<QString> reference(const ToolArguments& arguments) {
    return firstText(arguments, {"task_id", "id", "name", "task_name", "task"});
}

std::optional<QString> instruction(const ToolArguments& arguments) {
    return firstText(arguments, {"instruction", "description", "prompt", "task"});
}

std::optional<QString> name(const ToolArguments& arguments) {
    return firstText(arguments, {"name", "title", "task_name"});
}

std::optional<bool> pausable(const ToolArguments& arguments) {
    // The key has to be tested first, because operator[] on a const Json requires it to exist.
    if (!arguments.is_object() || !arguments.contains("pausable")) return std::nullopt;
    const Json& value = arguments["pausable"];
    if (value.is_boolean()) return value.get<bool>();
    if (!value.is_string()) return std::nullopt;
    const QString text = text::trim(textValue(value)).toLower();
    if (text == u"true" || text == u"yes") return true;
    if (text == u"false" || text == u"no") return false;
    return std::nullopt;
}

// Tests presence only, so a key holding null counts here although inputs() reads it as an empty
// map.
bool hasInputsKey(const ToolArguments& arguments) {
    if (!arguments.is_object()) return false;
    for (const char* key : kInputsKeys)
        if (arguments.contains(key)) return true;
    return false;
}

// The first key present settles the answer, even when its value is an error; later keys are not
// tried. Null and blank text both count as no inputs.
std::variant<QString, Json> inputs(const ToolArguments& arguments) {
    const QString objectError =
        QStringLiteral("inputs must be an object, such as {\"source\":\"D:/Projects\"}.");
    if (!arguments.is_object()) return Json::object();
    for (const char* key : kInputsKeys) {
        const auto it = arguments.find(key);
        if (it == arguments.end()) continue;
        if (it->is_null()) return Json::object();
        if (it->is_object()) return *it;
        if (!it->is_string()) return objectError;
        const QString text = text::trim(textValue(*it));
        if (text.isEmpty()) return Json::object();
        // Text that opens with a brace is read as JSON or refused; "{a=1}" does not fall back to
        // the pair reader.
        if (text.startsWith(u'{')) {
            const auto parsed = json::parse(text);
            if (parsed && parsed->is_object()) return *parsed;
            return QStringLiteral("inputs must be a JSON object.");
        }
        if (auto pairs = namedPairs(text)) return *pairs;
        return objectError;
    }
    return Json::object();
}

bool fromFailedStep(const ToolArguments& arguments) {
    if (!arguments.is_object()) return false;
    for (const char* key : {"from_failed_step", "resume_from_failed_step"}) {
        const auto it = arguments.find(key);
        if (it == arguments.end()) continue;
        // A boolean decides at once, so false under the first key stops the search. Of the texts
        // only "true" and "yes" decide; another text lets the second key be read.
        if (it->is_boolean()) return it->get<bool>();
        if (it->is_string()) {
            const QString text = text::trim(textValue(*it)).toLower();
            if (text == u"true" || text == u"yes") return true;
        }
    }
    return false;
}

QString repeat(const ToolArguments& arguments) {
    if (arguments.is_object()) {
        // A null "repeat" gives way to "recurrence", but a "repeat" of another unusable type does
        // not, and the result is then "once". The word is lowercased here and not checked against
        // a list.
        const char* key =
            arguments.contains("repeat") && !arguments["repeat"].is_null() ? "repeat" : "recurrence";
        if (auto text = firstText(arguments, {key})) return text->toLower();
    }
    return QStringLiteral("once");
}

std::optional<QDateTime> runAt(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : {"run_at", "at", "when", "time", "datetime"}) {
        const auto it = arguments.find(key);
        if (it == arguments.end()) continue;
        // An unreadable time lets the next key be tried. The result keeps the offset it was read
        // with, whereas timeBound() converts to UTC.
        if (auto time = readTime(*it, true)) return time;
    }
    return std::nullopt;
}

std::optional<qint64> days(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    const char* key = arguments.contains("days") && !arguments["days"].is_null() ? "days" : "last_days";
    const auto it = arguments.find(key);
    if (it == arguments.end()) return std::nullopt;
    std::optional<qint64> number;
    // The number 7 and the text "7" both give 7, while 7.5 gives none.
    if (it->is_number_integer()) number = it->get<qint64>();
    if (it->is_string()) {
        bool ok = false;
        const qint64 n = text::trim(textValue(*it)).toLongLong(&ok);
        if (ok) number = n;
    }
    // Zero is kept, and a negative count is treated as if no count had been given.
    if (number && *number < 0) return std::nullopt;
    return number;
}

std::optional<QDateTime> timeBound(const ToolArguments& arguments, const char* first, const char* second) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : {first, second}) {
        const auto it = arguments.find(key);
        if (it == arguments.end()) continue;
        // The form with a space in place of the T is not accepted for a bound, unlike in runAt().
        if (auto time = readTime(*it, false)) return time->toUTC();
    }
    return std::nullopt;
}

AgentToolResult fromRuntime(const TaskCommandResult& answer) {
    Json data = answer.data.is_object() ? answer.data : Json::object();
    if (answer.task) {
        // The map is held in a local because items() only refers to it; looping over a temporary
        // would leave that reference dangling.
        const Json map = answer.task->toMap();
        // The task's fields overwrite fields of the same name already in the answer's data.
        for (const auto& [key, value] : map.items()) data[key] = value;
    }
    // The "tasks" key is absent, rather than an empty list, when the answer carries no tasks.
    if (!answer.tasks.isEmpty()) {
        Json list = Json::array();
        for (const AgentTaskSnapshot& task : answer.tasks) list.push_back(task.toMap());
        data["tasks"] = std::move(list);
    }
    return AgentToolResult{answer.ok, answer.message, std::move(data)};
}

AgentToolResult refusalResult(const TaskRuntime& runtime, const ToolArguments& arguments,
                              const QString& text) {
    AgentToolResult result = AgentToolResult::failure(text);
    // When the arguments name a task that can be found, its map goes along with the refusal, so
    // the caller sees the state that caused it.
    if (const auto ref = reference(arguments))
        if (const auto task = runtime.find(*ref)) result.data = task->toMap();
    return result;
}

QList<FolderApproval> confirmTarget() {
    return {FolderApproval{FolderAccess::confirm, QString()}};
}

}  // namespace tovik::rovivod_ai::task_tools
