#include "rovivod_ai/src/data/documents/qt_pdf_text_reader.h"

#include "rovivod_ai/src/data/documents/loaded_pdf.h"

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

}  // namespace

PdfPages QtPdfTextReader::read(const QByteArray& bytes, int maxPages) const {
    LoadedPdf pdf(bytes);
    QPdfDocument& document = pdf.document();
    if (document.status() != QPdfDocument::Status::Ready)
        throw DocumentError(errorText(document.error()).toStdString());
    PdfPages pages;
    pages.pageCount = document.pageCount();
    for (int i = 0; i < pages.pageCount && i < maxPages; ++i)
        pages.texts.append(document.getAllText(i).text());
    document.close();
    return pages;
}

}  // namespace tovik::rovivod_ai
