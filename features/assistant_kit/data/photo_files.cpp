/*
 * Loads a local photo under a size cap; the result holds either the bytes or an error text, never
 * both.
 */
#include "features/assistant_kit/data/photo_files.h"

#include <QFile>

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
    // Asking for one byte past the limit exposes a longer file without reading it whole: with a
    // limit of 1048576, a 5 MB file yields 1048577 bytes and the message names 1MB.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return {{}, QStringLiteral("File too large! Maximum allowed size is %1MB").arg(limit >> 20)};
    if (bytes.isEmpty()) return {{}, QStringLiteral("The image file is empty.")};
    return {std::move(bytes), {}};
}

}  // namespace tovik::assistant_kit
