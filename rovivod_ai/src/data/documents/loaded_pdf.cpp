/*
 * Loads a PDF from its own copy of the bytes and returns from the constructor once loading has
 * ended, whether it succeeded or failed, so callers check the document's status.
 */
#include "rovivod_ai/src/data/documents/loaded_pdf.h"

#include <QEventLoop>

namespace tovik::rovivod_ai {

LoadedPdf::LoadedPdf(const QByteArray& bytes) : _bytes(bytes), _buffer(&_bytes) {
    _buffer.open(QIODevice::ReadOnly);
    _document.load(&_buffer);
    if (_document.status() == QPdfDocument::Status::Loading) {
        QEventLoop loop;
        QObject::connect(&_document, &QPdfDocument::statusChanged, &loop, [&](QPdfDocument::Status s) {
            if (s != QPdfDocument::Status::Loading) loop.quit();
        });
        loop.exec();
    }
}

}  // namespace tovik::rovivod_ai
