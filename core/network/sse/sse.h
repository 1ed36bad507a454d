#pragma once

#include "platform/async/stream.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tovik::core {

struct ApiByteStream;

struct SseEvent {
    QString event;              // empty when the event had no name
    QString data;               // the data lines joined by line feeds
    std::optional<QString> id;  // the last id seen on the stream
    bool operator==(const SseEvent&) const = default;
};

// A byte sequence that is not UTF-8, inside an event stream.
class SseFormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The event-stream decoder of one listener: bytes in, events out. Lines end at "\r\n", "\n"
// or "\r" (also when a "\r\n" pair is split over two chunks); one leading UTF-8 byte-order
// mark is dropped. Keeps only the current incomplete line and the pending event.
class SseDecoder {
  public:
    // Appends the events completed by this chunk. A line that is not UTF-8 is skipped and
    // reported by the returned error (decoding goes on with the next line).
    std::exception_ptr feed(QByteArrayView chunk, std::vector<SseEvent>& out);
    // End of the byte stream: the last unterminated line and any pending event.
    std::exception_ptr finish(std::vector<SseEvent>& out);

    // One decoded line, for callers that split lines themselves.
    void addLine(QStringView line, std::vector<SseEvent>& out);

  private:
    bool takeLine(QByteArrayView line, bool ascii, std::vector<SseEvent>& out);
    void dispatch(std::vector<SseEvent>& out);

    QByteArray _partial;
    bool _afterCr = false;
    bool _bomChecked = false;
    QString _event;
    std::optional<QString> _id;
    // The data lines of the pending event as bytes, joined by line feeds; they become text once,
    // when the event is dispatched.
    QByteArray _data;
    bool _dataAscii = true;
    bool _hasData = false;
    // The last event name seen, so that a repeated name costs no new text.
    QByteArray _lastNameBytes;
    QString _lastName;
};

// The events of a byte stream; listening starts the decoding (one decoder per listener) and
// cancelling cancels the byte stream.
Stream<SseEvent> sseEvents(Stream<QByteArray> bytes);
Stream<SseEvent> sseEvents(const ApiByteStream& stream);

}  // namespace tovik::core
