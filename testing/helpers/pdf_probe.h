#pragma once
// What a PDF reader makes of some bytes, for tests of saved or downloaded reports (link Qt6::Pdf).
#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>

namespace tovik::test {

struct PdfLook {
    QPdfDocument::Status status = QPdfDocument::Status::Null;
    int pageCount = 0;
};

// The reader's status once it has loaded `bytes`, and the page count it found.
inline PdfLook pdfLookOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return {doc.status(), doc.pageCount()};
}

}  // namespace tovik::test
