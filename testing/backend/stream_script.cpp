/*
 * Builds a scripted response body as one ordered list of steps. The builder calls append to that
 * list and return the same object, so calls chain and their order is the order of the steps.
 * Events and comments are turned into bytes at once and stored through raw(). Nothing is sent or
 * waited for here, and negative delays, intervals and sizes are stored as zero.
 */
#include "testing/backend/stream_script.h"

#include <algorithm>

namespace tovik::backend {

StreamScript& StreamScript::raw(QByteArray bytes) {
    _steps.emplace_back(Write{std::move(bytes)});
    return *this;
}

QByteArray StreamScript::formatEvent(const QString& name, const QString& data,
                                     const std::optional<QString>& id) {
    QByteArray out;
    if (!name.isEmpty()) out += "event: " + name.toUtf8() + '\n';
    // An id that is given but empty still gets its line, whereas an empty name gets none.
    if (id) out += "id: " + id->toUtf8() + '\n';
    // Every line of the payload is its own data line; the reader joins them with line feeds.
    const QList<QStringView> lines = QStringView(data).split(u'\n');
    for (const QStringView line : lines) out += "data: " + line.toUtf8() + '\n';
    out += '\n';
    return out;
}

StreamScript& StreamScript::event(const QString& name, const QString& data,
                                  const std::optional<QString>& id) {
    return raw(formatEvent(name, data, id));
}

StreamScript& StreamScript::jsonEvent(const QString& name, const nlohmann::ordered_json& data,
                                      const std::optional<QString>& id) {
    // The replace handler substitutes invalid UTF-8 where dump() would otherwise throw. Line feeds
    // inside strings come out escaped, so the event has a single data line.
    const std::string text = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return event(name, QString::fromStdString(text), id);
}

StreamScript& StreamScript::comment(const QString& text) {
    return raw(": " + text.toUtf8() + "\n");
}

StreamScript& StreamScript::delay(int ms) {
    _steps.emplace_back(Delay{std::max(0, ms)});
    return *this;
}

StreamScript& StreamScript::gate(const QString& name, const QString& unless, QByteArray instead) {
    _steps.emplace_back(Gate{name, unless, std::move(instead)});
    return *this;
}

StreamScript& StreamScript::trickle(QByteArray bytes, int intervalMs) {
    _steps.emplace_back(Trickle{std::move(bytes), std::max(0, intervalMs)});
    return *this;
}

StreamScript& StreamScript::fill(qint64 size, QByteArray pattern) {
    // An empty pattern would make the modulo below divide by zero.
    if (pattern.isEmpty()) pattern = "0";
    return generate(size, [pattern](qint64 offset, qint64 maxBytes) {
        QByteArray piece;
        piece.reserve(maxBytes);
        const qsizetype n = pattern.size();
        // Each piece depends on its offset alone, so consecutive pieces join without a seam: with
        // 16 pattern bytes, offset 18 starts at byte 2.
        qsizetype at = qsizetype(offset % n);
        while (piece.size() < maxBytes) {
            const qsizetype take = std::min<qint64>(n - at, maxBytes - piece.size());
            piece.append(pattern.constData() + at, take);
            at = 0;
        }
        return piece;
    });
}

StreamScript& StreamScript::generate(qint64 size, std::function<QByteArray(qint64, qint64)> produce) {
    _steps.emplace_back(Generate{std::max<qint64>(0, size), std::move(produce)});
    return *this;
}

StreamScript& StreamScript::cutOff() {
    _steps.emplace_back(CutOff{});
    return *this;
}

}  // namespace tovik::backend
