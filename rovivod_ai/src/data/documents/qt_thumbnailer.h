#pragma once

#include "rovivod_ai/src/domain/tools/file/thumbnailer.h"

namespace tovik::rovivod_ai {

// Thumbnails through Qt's image readers and Qt Pdf (the first page); office documents have no
// renderer here and give none. Decoding is bounded in pixels before any memory is taken.
class QtThumbnailer final : public Thumbnailer {
  public:
    std::optional<QByteArray> thumbnail(const QByteArray& bytes, const QString& extension) const override;
};

}  // namespace tovik::rovivod_ai
