/*
 * Reads the JSON form of one step into an InMemoryTaskRuntime::Step and holds the small text
 * helpers this needs. parseStepObject does the main work: it settles the action first, then the
 * label, the rollback and, for a wait, the duration, and it stops at the first problem with a
 * message naming the step's position. Its texts come through firstTrimmedText and its duration
 * through integerOf. The functions share no state, so callers may use them in whatever order
 * suits.
 */
#include "rovivod_ai/src/data/process/task_step_grammar.h"

#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace tovik::rovivod_ai::task_grammar {

std::optional<QString> firstTrimmedText(const Json& map, std::initializer_list<const char*> keys) {
    if (!map.is_object()) return std::nullopt;
    for (const char* key : keys) {
        const auto it = map.find(key);
        // A value of another type, like a blank text further down, passes the search on to the
        // next key: {"action": " ", "type": "wait"} gives wait.
        if (it == map.end() || !it->is_string()) continue;
        const QString text = text::trim(json::toQString(it->get_ref<const std::string&>()));
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}

std::optional<qint64> integerOf(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    // These leave before the text parse, so 5.0 and true give none while the text "5" gives 5.
    if (value.is_null() || value.is_number_float() || value.is_boolean()) return std::nullopt;
    bool ok = false;
    const qint64 number = json::asText(value).toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString collapseSpace(const QString& text) {
    QString out;
    bool inSpace = false;
    for (const QChar c : text) {
        if (text::trim(QString(c)).isEmpty()) {
            inSpace = true;
            continue;
        }
        // The space is owed until the next visible character and dropped while out is empty, so "
        // a \t b " becomes "a b" with nothing at either end.
        if (inSpace && !out.isEmpty()) out += u' ';
        inSpace = false;
        out += c;
    }
    return out;
}

QStringList splitItems(const QString& value, bool keepEmpty) {
    QStringList lines;
    for (QString line : value.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        line = text::trim(line);
        if (!line.isEmpty()) lines.append(line);
    }
    // Commas count only when a single line is left: "a, b" gives two items, but "a, b" followed by
    // a line "c" keeps its first line whole.
    if (lines.size() != 1 || !lines.front().contains(u',')) return lines;
    QStringList pieces;
    for (const QString& piece : lines.front().split(u',')) {
        const QString trimmed = text::trim(piece);
        if (keepEmpty || !trimmed.isEmpty()) pieces.append(trimmed);
    }
    return pieces;
}

std::pair<std::optional<QString>, InMemoryTaskRuntime::Step> parseStepObject(const Json& map, int n) {
    using Step = InMemoryTaskRuntime::Step;
    const QString position = QString::number(n);
    const QString action = firstTrimmedText(map, {"action", "type"}).value_or(QStringLiteral("checkpoint"));
    if (action != u"checkpoint" && action != u"wait" && action != u"fail")
        return {QStringLiteral("Step ") + position + QStringLiteral(" has unsupported action \"") + action +
                    QStringLiteral("\". Use checkpoint, wait, or fail."),
                {}};
    Step step;
    step.action = action;
    // The action stands in for a missing label, so {"type": "wait"} is labelled wait.
    step.label = firstTrimmedText(map, {"label", "message", "name", "instruction"}).value_or(action);
    if (const auto it = map.find("rollback"); it != map.end()) {
        if (it->is_string()) {
            const QString label = text::trim(json::toQString(it->get_ref<const std::string&>()));
            if (!label.isEmpty()) step.rollback = label;
        } else if (it->is_object()) {
            const QString inverse =
                firstTrimmedText(*it, {"action", "type"}).value_or(QStringLiteral("checkpoint"));
            if (inverse != u"checkpoint")
                return {QStringLiteral("Step ") + position +
                            QStringLiteral(" rollback must be a checkpoint label. Action \"") + inverse +
                            QStringLiteral("\" is not a reliable inverse."),
                        {}};
            step.rollback = firstTrimmedText(*it, {"label", "message", "name"})
                                .value_or(QStringLiteral("undo step ") + position);
        } else {
            return {QStringLiteral("Step ") + position + QStringLiteral(" rollback must be a label."), {}};
        }
    }
    if (action == u"wait") {
        std::optional<qint64> duration;
        // The first key present decides, even if its value can't be read: a bad duration_ms is
        // refused although a good ms follows.
        for (const char* key : {"duration_ms", "duration", "ms"}) {
            const auto it = map.find(key);
            if (it == map.end()) continue;
            duration = integerOf(*it);
            break;
        }
        // Both ends are allowed, so a wait of 0 passes; a missing duration is refused too.
        if (!duration || *duration < 0 || *duration > InMemoryTaskRuntime::kMaxWaitMs)
            return {QStringLiteral("Step ") + position +
                        QStringLiteral(" wait requires duration_ms between 0 and ") +
                        QString::number(InMemoryTaskRuntime::kMaxWaitMs) + u'.',
                    {}};
        step.durationMs = *duration;
    }
    // Copied after the wait branch, so a wait starts with its whole duration left.
    step.remainingMs = step.durationMs;
    return {std::nullopt, step};
}

}  // namespace tovik::rovivod_ai::task_grammar
