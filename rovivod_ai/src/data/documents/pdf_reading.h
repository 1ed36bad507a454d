#pragma once
// PDF text and first pages through Qt Pdf (PDFium) come with the media module, opened at the first
// PDF read (platform/dynlib/media_module.h), not at start.
#include "rovivod_ai/src/domain/tools/file/document_readers.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace tovik::rovivod_ai {

struct PdfReading {
    std::function<PdfPages(const QByteArray& bytes, int maxPages)> text;
    // The first page drawn to fit `longSide` pixels; null when the bytes are no readable PDF.
    std::function<QImage(const QByteArray& bytes, int longSide)> firstPage;
};
// Filled as the media module installs; empty until then (and when the module cannot be opened).
PdfReading& pdfReading();
// Loads the module the first time; the reading it installed.
const PdfReading& loadedPdfReading();
// In the module.
void installPdfReading();

}  // namespace tovik::rovivod_ai
