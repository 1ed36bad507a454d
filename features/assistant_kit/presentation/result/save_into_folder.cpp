/*
 * Saves bytes under a cleaned, unused name and gives back the path really written, which may
 * differ from the name asked for.
 */
#include "features/assistant_kit/presentation/result/save_into_folder.h"

#include "core/services/file_download_service.h"
#include "core/services/platform_share.h"

#include <QDir>

namespace tovik::assistant_kit {

std::optional<QString> saveIntoFolder(const QString& folder, const QByteArray& bytes, const QString& suffix,
                                      const QString& name) {
    // Checked first, so a refused call does not create the folder.
    if (bytes.isEmpty() || !core::isSafeFileExtension(suffix)) return std::nullopt;
    QDir().mkpath(folder);
    // Cleaned before uniquePath, which then tests the very name to be written.
    const QString base = core::FileDownloadService::sanitizeBaseName(name, suffix);
    const QString path = core::FileDownloadService::uniquePath(folder, base + u'.' + suffix);
    if (!core::writeFileAtomically(path, bytes)) return std::nullopt;
    return path;
}

}  // namespace tovik::assistant_kit
