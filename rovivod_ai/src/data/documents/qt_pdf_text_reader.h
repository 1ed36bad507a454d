#pragma once

#include "rovivod_ai/src/domain/tools/file/document_readers.h"

namespace tovik::rovivod_ai {

// PDF text through Qt Pdf (PDFium). A password-protected document is opened without a password and
// reported as an error.
class QtPdfTextReader final : public PdfTextReader {
  public:
    PdfPages read(const QByteArray& bytes, int maxPages) const override;
};

}  // namespace tovik::rovivod_ai
