#include "features/assistant_kit/presentation/photo/photo_decoding.h"

#include "features/assistant_kit/presentation/photo/heif_images.h"

#include <QImageReader>

namespace tovik::assistant_kit {

QImage readPhotoAtWidth(const QString& path, int width) {
    installHeifImageFormat();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(256);
    const QSize full = reader.size();
    // The decoder shrinks while decoding (a JPEG by up to eight) when told the size first.
    if (full.isValid() && width > 0 && full.width() > width)
        reader.setScaledSize(full.scaled(width, full.height(), Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace tovik::assistant_kit
