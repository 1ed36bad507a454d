/*
 * Cuts buffered bytes into HTTP requests with a state machine. The caller adds bytes with append
 * and calls next until it gets NeedMore. A good head gives one Head event, then body bytes go to
 * the sink while next runs, and Complete follows. An error is sticky, and after either ending
 * reset must run before the next request is read. Consumed bytes stay in _buf before _pos until
 * compact drops them, so views into _buf hold only until the next append or compact.
 */
#include "testing/backend/http_request_parser.h"

#include <limits>

namespace tovik::backend {
namespace {

// Accepts printable ASCII without separators. It checks methods and header names, so "Host : x" is
// refused because the name before the colon would be "Host " with a space.
bool isToken(QByteArrayView s) {
    if (s.isEmpty()) return false;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 32 || u >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c)) return false;
    }
    return true;
}

// Digits only, without overflow; nullopt otherwise.
std::optional<qint64> parseDecimal(QByteArrayView s) {
    if (s.isEmpty()) return std::nullopt;
    qint64 v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tests before multiplying, since signed overflow is undefined. With v at
        // 922337203685477580 a further 7 just reaches the maximum and passes, while an 8 lowers
        // the bound to 922337203685477579 and is refused.
        if (v > (std::numeric_limits<qint64>::max() - (c - '0')) / 10) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Takes bare hex digits in either case, with no sign or 0x: "1A" gives 1 * 16 + 10 = 26. Leading
// zeros count towards the 15 digits.
std::optional<qint64> parseHex(QByteArrayView s) {
    if (s.isEmpty() || s.size() > 15) return std::nullopt;  // 15 hex digits stay inside qint64
    qint64 v = 0;
    for (const char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

// Compares whole list items without regard to case: "keep-alive, Close" has the token close, but
// "closed" does not.
bool hasToken(QByteArrayView list, QByteArrayView token) {
    for (const QByteArray& item : list.toByteArray().split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

void HttpRequestParser::append(QByteArrayView bytes) {
    _buf.append(bytes);
}

// The sink sees a view straight into _buf, so it must copy what it keeps and must not append to
// this parser during the call. Without a sink the bytes are still consumed, which keeps the
// framing right.
qint64 HttpRequestParser::passBody() {
    const qint64 take = std::min<qint64>(_remaining, buffered());
    if (take == 0) return 0;
    if (_sink) _sink(QByteArrayView(_buf.constData() + _pos, take));
    _pos += take;
    _remaining -= take;
    return take;
}

// Moving the tail costs a copy, so it waits until over 64 KiB and more than half of the buffer are
// consumed. At _pos 70000 of 100000 bytes the last 30000 move to the front; a fully read buffer is
// simply cleared.
void HttpRequestParser::compact() {
    if (_pos == _buf.size()) {
        _buf.clear();
        _pos = 0;
    } else if (_pos > 64 * 1024 && _pos * 2 > _buf.size()) {
        _buf.remove(0, _pos);
        _pos = 0;
    }
}

void HttpRequestParser::reset() {
    _state = State::Head;
    _head = {};
    _remaining = 0;
    _trailerBytes = 0;
    _errorStatus = 0;
    _errorMessage.clear();
    compact();
}

// Failed holds until reset, so further calls of next return Error again with the same status and
// message.
HttpRequestParser::Event HttpRequestParser::fail(int status, QByteArray message) {
    _state = State::Failed;
    _errorStatus = status;
    _errorMessage = std::move(message);
    return Event::Error;
}

// Sets tooLong in two cases: a finished line over the limit, not counting its line end, and an
// unfinished one with more than the limit buffered. Callers must look at tooLong as well as at the
// result, because an overlong finished line is still returned and consumed.
std::optional<QByteArrayView> HttpRequestParser::takeLine(qsizetype maxLength, bool* tooLong) {
    const qsizetype lf = _buf.indexOf('\n', _pos);
    if (lf < 0) {
        *tooLong = buffered() > maxLength;
        return std::nullopt;
    }
    qsizetype end = lf;
    // The check against _pos keeps a bare LF from looking at a byte that belongs to the line
    // before.
    if (end > _pos && _buf[end - 1] == '\r') --end;
    *tooLong = end - _pos > maxLength;
    QByteArrayView line(_buf.constData() + _pos, end - _pos);
    _pos = lf + 1;
    return line;
}

HttpRequestParser::Event HttpRequestParser::next() {
    while (true) {
        switch (_state) {
            case State::Head: {
                // Blank lines before a request line are tolerated (RFC 9112, 2.2).
                while (_pos < _buf.size() && (_buf[_pos] == '\r' || _buf[_pos] == '\n')) {
                    // A CR at the very end of the buffer stays there until another byte arrives,
                    // so idle() is false meanwhile.
                    if (_buf[_pos] == '\r' && (_pos + 1 >= _buf.size())) break;
                    ++_pos;
                }
                // The 4 extra bytes leave room for the CRLF CRLF that closes a head of the
                // greatest size.
                const qsizetype limitEnd = std::min(_buf.size(), _pos + _limits.maxHeadBytes + 4);
                qsizetype end = -1;
                for (qsizetype i = _buf.indexOf('\n', _pos); i >= 0 && i < limitEnd;
                     i = _buf.indexOf('\n', i + 1)) {
                    // The blank line may be LF LF or LF CR LF, and end points just past it, where
                    // the body begins.
                    if (i + 1 < _buf.size() && _buf[i + 1] == '\n') {
                        end = i + 2;
                        break;
                    }
                    if (i + 2 < _buf.size() && _buf[i + 1] == '\r' && _buf[i + 2] == '\n') {
                        end = i + 3;
                        break;
                    }
                }
                if (end < 0) {
                    // Also catches a head whose blank line exists but lies past limitEnd, as the
                    // search stops there.
                    if (buffered() > _limits.maxHeadBytes) return fail(431, "request head too large");
                    compact();
                    return Event::NeedMore;
                }
                // The search bounds only the first LF of the pair, so the blank line can end up to
                // two bytes past limitEnd.
                if (end - _pos > _limits.maxHeadBytes + 4) return fail(431, "request head too large");
                return parseHead(end);
            }
            case State::Length: {
                // A request without a body comes through here too: Complete follows Head without
                // needing more bytes.
                if (_remaining == 0) {
                    _state = State::Done;
                    break;
                }
                if (passBody() == 0) {
                    compact();
                    return Event::NeedMore;
                }
                break;
            }
            case State::ChunkSize: {
                bool tooLong = false;
                const auto line = takeLine(_limits.maxChunkLine, &tooLong);
                if (tooLong) return fail(400, "chunk size line too long");
                if (!line) {
                    compact();
                    return Event::NeedMore;
                }
                QByteArrayView size = *line;
                // Chunk extensions are dropped: "1a;name=x" is a chunk of 26 bytes.
                if (const qsizetype semi = size.indexOf(';'); semi >= 0) size = size.first(semi);
                const auto value = parseHex(size.trimmed());
                if (!value) return fail(400, "bad chunk size");
                _remaining = *value;
                // The zero chunk carries no data and leads to the trailers, whose closing blank
                // line is required even when there are none.
                _state = _remaining == 0 ? State::Trailers : State::ChunkData;
                break;
            }
            case State::ChunkData: {
                if (passBody() == 0) {
                    compact();
                    return Event::NeedMore;
                }
                if (_remaining == 0) _state = State::ChunkDataEnd;
                break;
            }
            case State::ChunkDataEnd: {
                bool tooLong = false;
                // Only a line end may follow the data. A lone CR waits for more, while three bytes
                // without an LF fail at once.
                const auto line = takeLine(2, &tooLong);
                if (!line) {
                    if (tooLong) return fail(400, "chunk not followed by a line end");
                    return Event::NeedMore;
                }
                if (!line->isEmpty()) return fail(400, "chunk not followed by a line end");
                _state = State::ChunkSize;
                break;
            }
            case State::Trailers: {
                bool tooLong = false;
                const auto line = takeLine(_limits.maxHeadBytes, &tooLong);
                if (tooLong) return fail(431, "trailers too large");
                if (!line) return Event::NeedMore;
                // Adds up over the whole trailer section, since the limit on a single line would
                // not bound many short ones. The line end counts as 2 even when it was a bare LF.
                // Trailer contents are not stored.
                _trailerBytes += line->size() + 2;
                if (_trailerBytes > _limits.maxHeadBytes) return fail(431, "trailers too large");
                if (line->isEmpty()) _state = State::Done;
                break;
            }
            case State::Done:
                compact();
                return Event::Complete;
            case State::Failed:
                return Event::Error;
        }
    }
}

// Works on views into _buf, so nothing here may compact it before the values are copied into
// _head. On success it picks the state that reads the body.
HttpRequestParser::Event HttpRequestParser::parseHead(qsizetype end) {
    const QByteArrayView block(_buf.constData() + _pos, end - _pos);
    _pos = end;
    QList<QByteArrayView> lines = headLines(block);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return fail(400, "empty request");

    // Request line: method SP target SP HTTP/1.x
    const QByteArrayView requestLine = lines.first();
    const qsizetype sp1 = requestLine.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : requestLine.indexOf(' ', sp1 + 1);
    // Refuses an empty method or target. With two spaces after GET, sp1 is 3 and sp2 is 4, which
    // leaves nothing between them.
    if (sp1 <= 0 || sp2 <= sp1 + 1) return fail(400, "bad request line");
    const QByteArrayView method = requestLine.first(sp1);
    const QByteArrayView target = requestLine.sliced(sp1 + 1, sp2 - sp1 - 1);
    const QByteArrayView version = requestLine.sliced(sp2 + 1);
    if (!isToken(method)) return fail(400, "bad method");
    if (version == "HTTP/1.1") {
        _head.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
        _head.minorVersion = 0;
    } else if (version.startsWith("HTTP/")) {
        return fail(505, "unsupported HTTP version");
    } else {
        return fail(400, "bad request line");
    }
    for (const char c : target) {
        // Controls and spaces are refused, but bytes from 128 up pass, so raw UTF-8 in a target is
        // accepted.
        if (static_cast<unsigned char>(c) <= 32 || c == 127) return fail(400, "bad request target");
    }
    _head.method = method.toByteArray();
    _head.target = target.toByteArray();

    if (lines.size() - 1 > _limits.maxHeaderCount) return fail(431, "too many headers");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.startsWith(' ') || line.startsWith('\t')) return fail(400, "obsolete header folding");
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon))) return fail(400, "bad header line");
        _head.headers.append(
            {line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }

    const QList<QByteArray> connection = headerValues(_head.headers, "Connection");
    const auto connectionHas = [&](QByteArrayView token) {
        for (const auto& v : connection) {
            if (hasToken(v, token)) return true;
        }
        return false;
    };
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless asked to keep
    // it.
    _head.keepAlive = _head.minorVersion == 1 ? !connectionHas("close") : connectionHas("keep-alive");
    _head.expectContinue =
        _head.minorVersion == 1 &&
        headerValue(_head.headers, "Expect").compare("100-continue", Qt::CaseInsensitive) == 0;

    const QList<QByteArray> encodings = headerValues(_head.headers, "Transfer-Encoding");
    const QList<QByteArray> lengths = headerValues(_head.headers, "Content-Length");
    if (!encodings.isEmpty()) {
        // Both framings at once is how request smuggling starts: refuse it.
        if (!lengths.isEmpty()) return fail(400, "both Transfer-Encoding and Content-Length");
        // Only a single plain "chunked" can be decoded, so "gzip, chunked" gets 501 rather than a
        // body still compressed.
        if (encodings.size() != 1 ||
            encodings.first().trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
            return fail(501, "unsupported transfer coding");
        }
        _head.chunked = true;
        _state = State::ChunkSize;
    } else if (!lengths.isEmpty()) {
        std::optional<qint64> length;
        for (const QByteArray& l : lengths) {
            for (const QByteArray& item : l.split(',')) {
                const auto v = parseDecimal(item.trimmed());
                // Repeated lengths must agree: "5, 5" is taken as 5, while "5, 6" and "5," are
                // refused, the last for its empty item.
                if (!v || (length && *length != *v)) return fail(400, "bad Content-Length");
                length = v;
            }
        }
        _head.contentLength = *length;
        _remaining = *length;
        _state = State::Length;
    } else {
        _state = State::Length;  // no body
        _remaining = 0;
    }
    return Event::Head;
}

}  // namespace tovik::backend
