#include "features/assistant_kit/data/photo_files.h"

#include "features/assistant_kit/data/heif_images.h"

#include <QFile>
#include <QImageReader>

#include <sys/stat.h>

namespace tovik::assistant_kit {

bool isRegularFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISREG(st.st_mode);
}

PhotoRead readPhotoFile(const QString& path, qint64 limit) {
    if (!isRegularFile(path)) return {{}, QStringLiteral("The image file can no longer be read.")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, QStringLiteral("The image file can no longer be read.")};
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return {{}, QStringLiteral("File too large! Maximum allowed size is %1MB").arg(limit >> 20)};
    if (bytes.isEmpty()) return {{}, QStringLiteral("The image file is empty.")};
    return {std::move(bytes), {}};
}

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
