#pragma once
// Incremental multipart/form-data reader: fed the body in pieces, it keeps each part's headers,
// name and file name, its size and SHA-256, and its content up to a limit, so that an upload of
// any size is checked without holding it whole.
#include "testing/backend/backend_request.h"

#include <QCryptographicHash>

#include <memory>

namespace tovik::backend {

// The boundary parameter of a multipart content type; empty when there is none.
QByteArray multipartBoundary(QByteArrayView contentType);

class MultipartParser {
  public:
    MultipartParser(QByteArray boundary, qint64 keepLimit);

    void feed(QByteArrayView bytes);
    // End of the body. False when the body did not end with the closing delimiter or was malformed.
    bool finish();
    QList<MultipartPart> takeParts() { return std::move(_parts); }

  private:
    enum class State { Preamble, AfterDelimiter, Headers, Content, Epilogue, Failed };
    void run();
    void emitContent(QByteArrayView bytes);
    void endPart();
    bool parseHeaders(QByteArrayView block);

    QByteArray _delimiter;  // CRLF "--" boundary
    qint64 _keepLimit;
    QByteArray _buf;
    qsizetype _pos = 0;
    State _state = State::Preamble;
    MultipartPart _current;
    std::unique_ptr<QCryptographicHash> _hash;
    QList<MultipartPart> _parts;
};

// Parameters of a header value such as `form-data; name="a"; filename="b.txt"` (names lower-cased).
QHash<QByteArray, QByteArray> headerParameters(QByteArrayView value);

}  // namespace tovik::backend
