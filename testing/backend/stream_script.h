#pragma once
// A body written over time: the steps a response stream goes through, in order. The script is
// plain data (copyable, reusable by queued responses); the server plays it on its own event loop.
//
//   StreamScript()
//       .event("status", R"({"step":1})").delay(200)
//       .gate("second")            // waits until Backend::openGate("second")
//       .event("", "partial").raw("data: cut her").cutOff();
//
// Framing: `Chunked` (the default) keeps the connection alive and makes a cut-off visible to the
// client as a broken body; `Close` sends no length and ends the body by closing the connection
// (a cut-off then looks like a normal end); `Length` declares the total up front (Content-Length)
// and a script that ends short of it is cut off (bytes past it are dropped).
#include "platform/json/json_fwd.h"

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>  // the stand-in speaks JSON throughout

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace tovik::backend {

enum class StreamFraming { Chunked, Close, Length };

class StreamScript {
  public:
    struct Write {
        QByteArray bytes;
    };
    struct Delay {
        int ms;
    };
    struct Gate {
        QString name;
        // When `unless` opens first, `instead` is written and the script ends there.
        QString unless;
        QByteArray instead;
    };
    struct Trickle {  // one byte per write, `intervalMs` apart
        QByteArray bytes;
        int intervalMs;
    };
    struct Generate {  // `size` bytes produced piecewise, written as the socket drains
        qint64 size;
        std::function<QByteArray(qint64 offset, qint64 maxBytes)> produce;
    };
    struct CutOff {};
    using Step = std::variant<Write, Delay, Gate, Trickle, Generate, CutOff>;

    StreamScript& raw(QByteArray bytes);
    // One server-sent event: "event:" when named, "id:" when given, one "data:" line per line
    // of `data`, then the blank line that dispatches it.
    StreamScript& event(const QString& name, const QString& data, const std::optional<QString>& id = {});
    // The same with a JSON value as data, written compactly on one line.
    StreamScript& jsonEvent(const QString& name, const Json& data, const std::optional<QString>& id = {});
    StreamScript& data(const QString& data) { return event(QString(), data); }
    StreamScript& comment(const QString& text);
    StreamScript& delay(int ms);
    StreamScript& gate(const QString& name, const QString& unless = {}, QByteArray instead = {});
    StreamScript& trickle(QByteArray bytes, int intervalMs = 0);
    // `size` bytes of `pattern` repeated, never all in memory at once.
    StreamScript& fill(qint64 size, QByteArray pattern = "0123456789abcdef");
    StreamScript& generate(qint64 size, std::function<QByteArray(qint64 offset, qint64 maxBytes)> produce);
    // Closes the connection abruptly at this point; no further step runs.
    StreamScript& cutOff();

    StreamScript& framing(StreamFraming f) {
        _framing = f;
        return *this;
    }
    StreamScript& contentLength(qint64 total) {
        _framing = StreamFraming::Length;
        _length = total;
        return *this;
    }

    const std::vector<Step>& steps() const { return _steps; }
    StreamFraming framingMode() const { return _framing; }
    qint64 declaredLength() const { return _length; }

    static QByteArray formatEvent(const QString& name, const QString& data, const std::optional<QString>& id);

  private:
    std::vector<Step> _steps;
    StreamFraming _framing = StreamFraming::Chunked;
    qint64 _length = -1;
};

}  // namespace tovik::backend
