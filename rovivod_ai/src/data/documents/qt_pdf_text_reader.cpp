/*
 * Holds the one PdfReading the media module fills, and loads that module before each use.
 */
#include "rovivod_ai/src/data/documents/qt_pdf_text_reader.h"

#include "platform/dynlib/media_module.h"
#include "rovivod_ai/src/data/documents/pdf_reading.h"

namespace tovik::rovivod_ai {

PdfReading& pdfReading() {
    // Built on the first call, so it exists whenever the module installs into it.
    static PdfReading reading;
    return reading;
}

const PdfReading& loadedPdfReading() {
    dynlib::loadMediaModule();
    return pdfReading();
}

PdfPages QtPdfTextReader::read(const QByteArray& bytes, int maxPages) const {
    const PdfReading& reading = loadedPdfReading();
    // Still empty after loading means the module installed nothing.
    if (!reading.text) throw DocumentError("PDF reading is unavailable");
    return reading.text(bytes, maxPages);
}

}  // namespace tovik::rovivod_ai
