#pragma once
// Path patterns of routes: literal segments, ":name" for one segment, and a last "*name" for the
// rest of the path. Segments are compared after percent-decoding, so "/files/a%2Fb" gives the
// one parameter "a/b" for "/files/:name".
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::backend {

class RoutePattern {
  public:
    RoutePattern() = default;
    explicit RoutePattern(const QString& pattern);

    const QString& text() const { return _text; }
    // `rawPath` is the request path as sent (still percent-encoded, no query).
    std::optional<QHash<QString, QString>> match(QByteArrayView rawPath) const;

  private:
    struct Segment {
        enum Kind { Literal, Param, Rest } kind;
        QString value;
    };
    QString _text;
    QList<Segment> _segments;
};

}  // namespace tovik::backend
