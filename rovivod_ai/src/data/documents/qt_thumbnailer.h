#pragma once

#include "rovivod_ai/src/domain/tools/file/thumbnailer.h"

namespace tovik::rovivod_ai {

// Thumbnails through Qt's image readers, Qt Pdf (the first page) and, for .docx, .xlsx and .pptx,
// the document's own thumbnail or its first page's text drawn (office_preview.h); the older binary
// Office formats go through LibreOffice to a PDF first (office_pdf_converter.h). Decoding is
// bounded in pixels before any memory is taken.
class QtThumbnailer final : public Thumbnailer {
  public:
    Thumbnail thumbnail(const QByteArray& bytes, const QString& extension,
                        QDeadlineTimer deadline) const override;
};

}  // namespace tovik::rovivod_ai
