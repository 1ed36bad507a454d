/*
 * Turns storage figures into display text in steps of 1024, and builds the usage sentence only
 * when both figures are known.
 */
#include "features/gpt_drive/domain/drive_entities.h"

namespace tovik::gpt_drive {

QString formatStorageBytes(std::optional<qint64> bytes) {
    if (!bytes) return QStringLiteral("0 B");
    const qint64 b = *bytes;
    if (b < 1024) return QStringLiteral("%1 B").arg(b);
    // 1536 gives "1.50 KB"; 1048575 is still below the MB step and rounds to "1024.00 KB".
    if (b < 1048576) return QStringLiteral("%1 KB").arg(double(b) / 1024, 0, 'f', 2);
    if (b < 1073741824) return QStringLiteral("%1 MB").arg(double(b) / 1048576, 0, 'f', 2);
    return QStringLiteral("%1 GB").arg(double(b) / 1073741824, 0, 'f', 2);
}

QString UsedStorageEntity::usedStorageMessage() const {
    if (!usedStorage || !maxStorage) return QStringLiteral("Storage data not available");
    return QStringLiteral("Used ") + usedStorageFormatted() + QStringLiteral(" out of ") + maxStorageFormatted();
}

}  // namespace tovik::gpt_drive
