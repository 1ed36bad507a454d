#pragma once

#include "rovivod_ai/src/domain/tools/system/system_records.h"

namespace tovik::rovivod_ai {

// Capacity and free space of "/" and the mounted volumes of /proc/self/mountinfo (block devices and
// network shares; the kernel's own file systems are left out), through statvfs.
class LinuxDiskUsageSource final : public DiskUsageSource {
  public:
    explicit LinuxDiskUsageSource(QString mountInfo = QStringLiteral("/proc/self/mountinfo"))
        : _mountInfo(std::move(mountInfo)) {}

    QCoro::Task<QList<DiskUsageEntry>> read(std::optional<QString> drive) override;

    // "/" first, then the volumes' mount points in text order.
    static QStringList supportedDrives(const QByteArray& mountInfo);
    // The drives a request selects: all for none, "" or "."; else the one whose mount point equals
    // the path, or whose last segment equals the name (as "/Volumes/NAME" names a volume elsewhere).
    static QStringList selectDrives(const QStringList& drives, const std::optional<QString>& request);
    static std::optional<DiskUsageEntry> buildDiskUsageEntry(qint64 available, const QString& drive,
                                                             qint64 total);

  private:
    QString _mountInfo;
};

}  // namespace tovik::rovivod_ai
