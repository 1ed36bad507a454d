// A PDF read from bytes in memory, its load waited for: QPdfDocument may finish loading on an event
// loop. The bytes and the buffer live as long as the document.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>

namespace tovik::rovivod_ai {

class LoadedPdf {
  public:
    explicit LoadedPdf(const QByteArray& bytes);
    QPdfDocument& document() { return _document; }

  private:
    QByteArray _bytes;
    QBuffer _buffer;
    QPdfDocument _document;
};

}  // namespace tovik::rovivod_ai
