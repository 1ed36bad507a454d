/*
 * Implements text extraction and first-page drawing on QPdfDocument and puts both into the shared
 * PdfReading, through which the rest of the program calls them. Each call opens its own document
 * from the bytes. Failure differs: the text side throws DocumentError, the drawing side returns a
 * null image.
 */
#include "rovivod_ai/src/data/documents/loaded_pdf.h"
#include "rovivod_ai/src/data/documents/pdf_reading.h"

#include <QPdfDocument>
#include <QPdfSelection>

namespace tovik::rovivod_ai {

namespace {

QString errorText(QPdfDocument::Error error) {
    switch (error) {
        case QPdfDocument::Error::DataNotYetAvailable:
            return QStringLiteral("data not available");
        case QPdfDocument::Error::FileNotFound:
            return QStringLiteral("file not found");
        case QPdfDocument::Error::InvalidFileFormat:
            return QStringLiteral("invalid file format");
        case QPdfDocument::Error::IncorrectPassword:
            return QStringLiteral("the document is protected by a password");
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return QStringLiteral("unsupported security scheme");
        default:
            return QStringLiteral("unknown error");
    }
}

PdfPages readText(const QByteArray& bytes, int maxPages) {
    LoadedPdf pdf(bytes);
    QPdfDocument& document = pdf.document();
    if (document.status() != QPdfDocument::Status::Ready)
        throw DocumentError(errorText(document.error()).toStdString());
    PdfPages pages;
    // The count is of the whole document, even when fewer texts follow: 10 pages with maxPages 3
    // give pageCount 10 and three texts.
    pages.pageCount = document.pageCount();
    for (int i = 0; i < pages.pageCount && i < maxPages; ++i)
        pages.texts.append(document.getAllText(i).text());
    document.close();
    return pages;
}

QImage readFirstPage(const QByteArray& bytes, int longSide) {
    LoadedPdf pdf(bytes);
    QPdfDocument& document = pdf.document();
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) return {};
    const QSizeF points = document.pagePointSize(0);
    if (points.isEmpty()) return {};
    // Points give only the proportions: a 595 x 842 page with longSide 1280 is rendered at 905 x
    // 1280.
    return document.render(0, points.scaled(longSide, longSide, Qt::KeepAspectRatio).toSize());
}

}  // namespace

void installPdfReading() {
    pdfReading() = {&readText, &readFirstPage};
}

}  // namespace tovik::rovivod_ai
