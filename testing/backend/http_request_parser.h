#pragma once
// Incremental HTTP/1.1 request parser: request line and headers (bounded), then the body framed by
// Content-Length or chunked transfer coding, handed on in pieces so that large uploads are never
// held whole. Bytes after one message stay buffered for the next (keep-alive).
#include "testing/backend/backend_request.h"

#include <functional>

namespace tovik::backend {

struct HttpLimits {
    qsizetype maxHeadBytes = 64 * 1024;  // request line and headers together
    int maxHeaderCount = 200;
    qsizetype maxChunkLine = 1024;
};

struct ParsedHead {
    QByteArray method;
    QByteArray target;
    int minorVersion = 1;
    HeaderList headers;
    bool keepAlive = true;
    bool chunked = false;
    qint64 contentLength = 0;
    bool expectContinue = false;
};

class HttpRequestParser {
  public:
    enum class Event { NeedMore, Head, Complete, Error };

    explicit HttpRequestParser(HttpLimits limits = {}) : _limits(limits) {}

    void append(QByteArrayView bytes);
    // Advances as far as the buffered bytes allow; body bytes go to the sink as they are read.
    // After `Head` the next call goes on with the body; after `Complete` or `Error`, call `reset`.
    Event next();
    void reset();  // ready for the next message; buffered bytes stay
    void setBodySink(std::function<void(QByteArrayView)> sink) { _sink = std::move(sink); }

    const ParsedHead& head() const { return _head; }
    int errorStatus() const { return _errorStatus; }
    const QByteArray& errorMessage() const { return _errorMessage; }
    qsizetype buffered() const { return _buf.size() - _pos; }
    bool idle() const { return _state == State::Head && buffered() == 0; }

  private:
    enum class State { Head, Length, ChunkSize, ChunkData, ChunkDataEnd, Trailers, Done, Failed };
    Event fail(int status, QByteArray message);
    Event parseHead(qsizetype end);
    // A line ending at LF (an optional CR before it is dropped); nullopt while incomplete.
    std::optional<QByteArrayView> takeLine(qsizetype maxLength, bool* tooLong);
    void compact();
    // Hands the buffered part of the body's remaining bytes to the sink; how many (0: none buffered).
    qint64 passBody();

    HttpLimits _limits;
    QByteArray _buf;
    qsizetype _pos = 0;
    State _state = State::Head;
    ParsedHead _head;
    qint64 _remaining = 0;
    qsizetype _trailerBytes = 0;
    int _errorStatus = 0;
    QByteArray _errorMessage;
    std::function<void(QByteArrayView)> _sink;
};

}  // namespace tovik::backend
