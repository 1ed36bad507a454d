/*
 * Compiles a route pattern into segments and matches request paths against them, returning the
 * decoded parameters or nullopt. The constructor sorts segments into literals, ":" parameters and
 * a "*" rest; match then compares them with the path from left to right.
 */
#include "testing/backend/route_pattern.h"

namespace tovik::backend {

RoutePattern::RoutePattern(const QString& pattern) : _text(pattern) {
    QStringView body(pattern);
    // Only one leading slash goes, so "/a" and "a" give the same segments, and "/" gives one empty
    // literal.
    if (body.startsWith(u'/')) body = body.sliced(1);
    for (const QStringView seg : body.split(u'/')) {
        if (seg.startsWith(u':')) {
            _segments.append({Segment::Param, seg.sliced(1).toString()});
        } else if (seg.startsWith(u'*')) {
            _segments.append({Segment::Rest, seg.sliced(1).toString()});
            // The rest takes all that remains, so pattern segments after it are ignored.
            break;
        } else {
            _segments.append({Segment::Literal, seg.toString()});
        }
    }
}

// Splits before decoding, so an escaped slash does not separate: "/a%2Fb" is one segment with the
// value "a/b".
std::optional<QHash<QString, QString>> RoutePattern::match(QByteArrayView rawPath) const {
    if (!rawPath.startsWith('/')) return std::nullopt;
    const QByteArrayView body = rawPath.sliced(1);
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    while (true) {
        const qsizetype slash = body.indexOf('/', start);
        if (slash < 0) {
            parts.append(body.sliced(start));
            break;
        }
        parts.append(body.sliced(start, slash - start));
        start = slash + 1;
    }
    const auto decode = [](QByteArrayView raw) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(raw.toByteArray()));
    };
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < _segments.size(); ++i) {
        const Segment& seg = _segments[i];
        if (seg.kind == Segment::Rest) {
            if (i >= parts.size()) {
                params.insert(seg.value, QString());
                return params;
            }
            // The rest keeps its slashes; each segment is decoded on its own.
            QStringList rest;
            for (qsizetype j = i; j < parts.size(); ++j) rest.append(decode(parts[j]));
            params.insert(seg.value, rest.join(u'/'));
            return params;
        }
        if (i >= parts.size()) return std::nullopt;
        const QString value = decode(parts[i]);
        if (seg.kind == Segment::Literal) {
            if (value != seg.value) return std::nullopt;
        } else {
            // A parameter needs at least one character, so "/users/:id" does not match "/users/".
            if (value.isEmpty()) return std::nullopt;
            params.insert(seg.value, value);
        }
    }
    // Without a rest the counts must agree. A trailing slash adds an empty segment, so "/files/"
    // does not match "/files".
    if (parts.size() != _segments.size()) return std::nullopt;
    return params;
}

}  // namespace tovik::backend
