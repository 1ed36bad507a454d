#pragma once

#include "platform/async/stream.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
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

// A line or an event past the decoder's caps; the stream ends with it.
class SseLimitException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the decoder gave, in stream order: the events, and the errors with their place among them.
struct SseOutput {
    struct Error {
        std::size_t before;  // how many of `events` came before it
        std::exception_ptr error;
    };
    std::vector<SseEvent> events;
    std::vector<Error> errors;

    void clear() {
        events.clear();
        errors.clear();
    }
};

// The event-stream decoder of one listener: bytes in, events out. Lines end at "\r\n", "\n"
// or "\r" (also when a "\r\n" pair is split over two chunks); one leading UTF-8 byte-order
// mark is dropped. Keeps only the current incomplete line and the pending event, each capped:
// past a cap the decoder gives one SseLimitException and takes nothing more.
class SseDecoder {
  public:
    static constexpr qsizetype kMaxLineBytes = 1 << 20;
    static constexpr qsizetype kMaxEventBytes = 8 << 20;

    // Appends what this chunk completes. A line that is not UTF-8 is skipped whole and gives one
    // error in its place; the pending event stays and decoding goes on with the next line.
    void feed(QByteArrayView chunk, SseOutput& out);
    // End of the byte stream: the last unterminated line and any pending event.
    void finish(SseOutput& out);

    // One decoded line, for callers that split lines themselves.
    void addLine(QStringView line, SseOutput& out);

    // A cap was passed: the stream is over.
    bool failed() const { return _failed; }

  private:
    void takeLine(QByteArrayView line, bool ascii, qsizetype firstHigh, SseOutput& out);
    void takeHeldLine(SseOutput& out);
    qsizetype pastLineEnd(const char* d, qsizetype end, qsizetype n);
    void setEvent(QByteArrayView value, bool ascii);
    void setNewEvent(QByteArrayView value, bool ascii);
    void setId(QByteArrayView value, bool ascii);
    void dispatch(SseOutput& out);
    QString makeText(QByteArrayView bytes, bool ascii);
    char16_t* sharedRoom(qsizetype units);
    QString sharedText(qsizetype units);
    void releaseShared();
    // The pending data line into `_data`, before the bytes it lies in go away.
    void holdData(SseOutput& out) {
        if (_dataInView) copyDataView(out);
    }
    void copyDataView(SseOutput& out);
    void fail(SseOutput& out, const char* what);

    bool _failed = false;
    QByteArray _partial;
    bool _afterCr = false;
    bool _bomChecked = false;
    QString _event;
    std::optional<QString> _id;
    // The data lines of the pending event as bytes, joined by line feeds; they become text once,
    // when the event is dispatched.
    std::string _data;
    // A pending event's only data line while it still lies in the caller's bytes (the chunk being
    // fed): most events end in the chunk that holds their data, and then it is never copied.
    QByteArrayView _dataView;
    bool _dataInView = false;
    bool _dataAscii = true;
    bool _hasData = false;
    // Event names seen lately, by a hash of their bytes, so that a name that comes back costs
    // no new text; the text is mostly from the process's name pool (see sse.cpp).
    struct Name {
        QByteArray bytes;  // as on the line
        QString text;      // trimmed
    };
    std::array<Name, 32> _names;
    // The allocation that the short strings (data, ids) made in one call share, where each would
    // cost one of its own; each string holds a reference to it, like any QString. The decoder
    // writes only into room that no string has, and while it holds the block no string holds it
    // alone (so none grows into that room). Let go of when the call returns.
    QTypedArrayData<char16_t>* _shared = nullptr;
    char16_t* _sharedNext = nullptr;
    char16_t* _sharedEnd = nullptr;
    qsizetype _sharedHint = 0;  // how many units the call may still make text of
    struct SharedRelease;
};

// The events of a byte stream; listening starts the decoding (one decoder per listener) and
// cancelling cancels the byte stream.
Stream<SseEvent> sseEvents(Stream<QByteArray> bytes);
Stream<SseEvent> sseEvents(const ApiByteStream& stream);

}  // namespace tovik::core
