/*
 * Splits a multipart body into parts as its pieces arrive. feed appends to _buf and run moves
 * through the states until it needs more bytes; _state and _pos carry the position to the next
 * call. parseHeaders opens a part, emitContent adds to it and endPart moves it to _parts. After
 * the last piece, finish tells whether the closing delimiter was seen, and takeParts hands over
 * the completed parts.
 */
#include "testing/backend/multipart_parser.h"

namespace tovik::backend {

// Skips the main value up to the first semicolon, then reads name and value pairs. A name without
// "=" gets an empty value.
QHash<QByteArray, QByteArray> headerParameters(QByteArrayView value) {
    QHash<QByteArray, QByteArray> out;
    qsizetype i = value.indexOf(';');
    if (i < 0) return out;
    ++i;
    const qsizetype n = value.size();
    while (i < n) {
        while (i < n && (value[i] == ' ' || value[i] == '\t' || value[i] == ';')) ++i;
        const qsizetype nameStart = i;
        while (i < n && value[i] != '=' && value[i] != ';') ++i;
        const QByteArray name = value.sliced(nameStart, i - nameStart).trimmed().toByteArray().toLower();
        QByteArray v;
        if (i < n && value[i] == '=') {
            ++i;
            while (i < n && (value[i] == ' ' || value[i] == '\t')) ++i;
            if (i < n && value[i] == '"') {
                ++i;
                while (i < n && value[i] != '"') {
                    // A backslash makes the next character literal, so "a\"b" yields a"b.
                    // Semicolons inside quotes belong to the value.
                    if (value[i] == '\\' && i + 1 < n) ++i;
                    v.append(value[i]);
                    ++i;
                }
                if (i < n) ++i;  // closing quote
                while (i < n && value[i] != ';') ++i;
            } else {
                const qsizetype vs = i;
                while (i < n && value[i] != ';') ++i;
                v = value.sliced(vs, i - vs).trimmed().toByteArray();
            }
        }
        // The first of several parameters with the same name wins.
        if (!name.isEmpty() && !out.contains(name)) out.insert(name, v);
    }
    return out;
}

// The type is compared without regard to case, but the boundary keeps its own case, because
// delimiters are matched byte by byte.
QByteArray multipartBoundary(QByteArrayView contentType) {
    const qsizetype semi = contentType.indexOf(';');
    const QByteArray type =
        (semi < 0 ? contentType : contentType.first(semi)).trimmed().toByteArray().toLower();
    if (!type.startsWith("multipart/")) return {};
    return headerParameters(contentType).value("boundary");
}

MultipartParser::MultipartParser(QByteArray boundary, qint64 keepLimit)
    : _delimiter("\r\n--" + boundary), _keepLimit(keepLimit) {
    // The first delimiter may open the body without a line end before it.
    _buf = "\r\n";
}

void MultipartParser::feed(QByteArrayView bytes) {
    if (_state == State::Failed || _state == State::Epilogue) return;
    _buf.append(bytes);
    run();
}

// Size and hash cover the whole content, while data keeps only its first _keepLimit bytes, counted
// per part. With a limit of 10 and 8 bytes kept, a piece of 5 adds 2 to data, sets truncated and
// brings size to 13.
void MultipartParser::emitContent(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    _current.size += bytes.size();
    _hash->addData(bytes);
    const qint64 room = _keepLimit - _current.data.size();
    if (room >= bytes.size()) {
        _current.data.append(bytes);
    } else {
        if (room > 0) _current.data.append(bytes.first(room));
        _current.truncated = true;
    }
}

// Must follow a successful parseHeaders, which creates the hash. A part cut off before its
// delimiter never gets here and so is missing from _parts.
void MultipartParser::endPart() {
    _current.sha256 = _hash->result();
    _parts.append(std::move(_current));
    _current = {};
    _hash.reset();
}

// Starts a fresh part and hash, dropping whatever _current held. A line without a colon, or with
// nothing before it, fails the whole body.
bool MultipartParser::parseHeaders(QByteArrayView block) {
    _current = {};
    _hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    for (const QByteArrayView line : headLines(block)) {
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return false;
        _current.headers.append(
            {line.first(colon).trimmed().toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    const QByteArray disposition = _current.header("Content-Disposition");
    const auto params = headerParameters(disposition);
    _current.name = QString::fromUtf8(params.value("name"));
    if (params.contains("filename")) _current.filename = QString::fromUtf8(params.value("filename"));
    _current.contentType = _current.header("Content-Type");
    return true;
}

void MultipartParser::run() {
    constexpr qsizetype kMaxPartHead = 16 * 1024;
    while (true) {
        switch (_state) {
            case State::Preamble: {
                const qsizetype at = _buf.indexOf(_delimiter, _pos);
                if (at < 0) {
                    // Keep a tail that could still start a delimiter.
                    _pos = std::max(_pos, _buf.size() - _delimiter.size() + 1);
                    _buf.remove(0, _pos);
                    _pos = 0;
                    return;
                }
                _pos = at + _delimiter.size();
                _state = State::AfterDelimiter;
                break;
            }
            case State::AfterDelimiter: {
                // Two bytes are needed to tell the closing "--" from the start of another part.
                if (_buf.size() - _pos < 2) return;
                if (_buf[_pos] == '-' && _buf[_pos + 1] == '-') {
                    _state = State::Epilogue;
                    _buf.clear();
                    _pos = 0;
                    return;
                }
                // Transport padding, then the line end that opens the part's headers.
                qsizetype i = _pos;
                while (i < _buf.size() && (_buf[i] == ' ' || _buf[i] == '\t')) ++i;
                if (_buf.size() - i < 2) {
                    // Bounds the padding, which could otherwise grow the buffer without end.
                    if (i - _pos > 1024) _state = State::Failed;
                    return;
                }
                if (_buf[i] != '\r' || _buf[i + 1] != '\n') {
                    _state = State::Failed;
                    return;
                }
                _pos = i + 2;
                _state = State::Headers;
                break;
            }
            case State::Headers: {
                qsizetype end;
                // The line end before this blank line was already consumed with the delimiter, so
                // the search for CRLF CRLF below would miss it and run on into the content.
                if (_buf.size() - _pos >= 2 && _buf[_pos] == '\r' && _buf[_pos + 1] == '\n') {
                    end = _pos + 2;  // a part without headers
                } else {
                    const qsizetype at = _buf.indexOf("\r\n\r\n", _pos);
                    if (at < 0) {
                        // The limit applies to an unfinished head here and to a finished one
                        // below, so it holds however the pieces are cut.
                        if (_buf.size() - _pos > kMaxPartHead) _state = State::Failed;
                        return;
                    }
                    end = at + 4;
                }
                if (end - _pos > kMaxPartHead ||
                    !parseHeaders(QByteArrayView(_buf.constData() + _pos, end - _pos))) {
                    _state = State::Failed;
                    return;
                }
                _pos = end;
                _state = State::Content;
                break;
            }
            case State::Content: {
                const qsizetype at = _buf.indexOf(_delimiter, _pos);
                if (at < 0) {
                    // The last bytes may be the start of a delimiter split between two pieces, so
                    // one byte less than its length is held back. With a delimiter of 5 bytes and
                    // 10 in the buffer, 6 go out and 4 stay.
                    const qsizetype safe = _buf.size() - _delimiter.size() + 1;
                    // With fewer bytes than that buffered, safe falls at or before _pos and
                    // nothing is handed on yet.
                    if (safe > _pos) {
                        emitContent(QByteArrayView(_buf.constData() + _pos, safe - _pos));
                        _pos = safe;
                    }
                    _buf.remove(0, _pos);
                    _pos = 0;
                    return;
                }
                // The delimiter includes the CRLF before it, so that line end is not content. An
                // empty part passes no bytes and ends with size 0.
                emitContent(QByteArrayView(_buf.constData() + _pos, at - _pos));
                endPart();
                _pos = at + _delimiter.size();
                _state = State::AfterDelimiter;
                break;
            }
            case State::Epilogue:
            case State::Failed:
                return;
        }
    }
}

// Only asks for the state, so parts completed before a failure can still be taken.
bool MultipartParser::finish() {
    return _state == State::Epilogue;
}

}  // namespace tovik::backend
