/*
 * Reports capacity and free space per volume by joining the kernel's mount table with a statvfs
 * call on each mount point. A read runs on the global thread pool, so a network share that is slow
 * to answer holds up a pool thread and not the caller. There the table text becomes a list of
 * volumes, the request narrows that list, and each remaining path is measured and turned into an
 * entry. Volumes that cannot be measured are left out, so the result may be shorter than the
 * selection, or empty.
 */
#include "rovivod_ai/src/data/system/linux_disk_usage_source.h"

#include "platform/async/pool_task.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/grants/folder_path.h"

#include <qcoro/qcorofuture.h>
#include <sys/statvfs.h>
#include <QFile>
#include <QSet>
#include <QThreadPool>

namespace tovik::rovivod_ai {
namespace {

constexpr qint64 kMountInfoCap = 1 << 20;

// mountinfo writes space, tab, newline and backslash in paths as \ooo.
QString unescape(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

// A network share has a source such as "host:/path", so it can only be told by its type; tmpfs and
// similar mounts pass neither test.
bool isVolume(const QByteArray& type, const QByteArray& source) {
    static const QSet<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs", "9p"};
    return source.startsWith("/dev/") || network.contains(type);
}

}  // namespace

QStringList LinuxDiskUsageSource::supportedDrives(const QByteArray& mountInfo) {
    QStringList volumes;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so type and source are counted from the dash,
        // while the mount point is at index 4 in front of it. Lines too short for these lookups
        // are skipped, which covers the empty piece after the last newline.
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size()) continue;
        const QString point = unescape(fields[4]);
        // The root is added once after the loop, whatever the table says about it.
        if (point == u"/" || !point.startsWith(u'/')) continue;
        if (!isVolume(fields[dash + 1], fields[dash + 2])) continue;
        if (point.startsWith(u"/proc") || point.startsWith(u"/sys") || point.startsWith(u"/dev")) continue;
        // Several mounts can be stacked on one point, and statvfs would give the same answer for
        // each.
        if (!volumes.contains(point)) volumes.append(point);
    }
    volumes.sort();
    // An empty or unreadable table therefore still yields one drive.
    volumes.prepend(QStringLiteral("/"));
    return volumes;
}

QStringList LinuxDiskUsageSource::selectDrives(const QStringList& drives,
                                               const std::optional<QString>& request) {
    const QString wanted = text::trim(request.value_or(QString()));
    if (wanted.isEmpty() || wanted == u"." || wanted == u"./" || wanted == u".\\") return drives;
    QStringList out;
    if (wanted.startsWith(u'/')) {
        const auto normal = FolderPath::normalize(wanted);
        // A path that cannot be normalized selects nothing; only a blank or current-folder request
        // means all drives.
        if (!normal) return {};
        QString path = *normal;
        if (path.startsWith(u"/Volumes/")) path = path.mid(9);  // a macOS volume path names the volume
        // With "/Volumes/DATA" the path is now "DATA" and matches "/media/DATA" by its last
        // segment. A path such as "/mnt/data" keeps its slash, so only an equal mount point
        // matches.
        for (const QString& drive : drives)
            if (drive == *normal ||
                (!path.startsWith(u'/') && drive.mid(drive.lastIndexOf(u'/') + 1) == path))
                out.append(drive);
        return out;
    }
    for (const QString& drive : drives)
        if (drive != u"/" && drive.mid(drive.lastIndexOf(u'/') + 1) == wanted) out.append(drive);
    return out;
}

std::optional<DiskUsageEntry> LinuxDiskUsageSource::buildDiskUsageEntry(qint64 available,
                                                                        const QString& drive, qint64 total) {
    // A total of zero means there is no capacity to report. Clamping the free space keeps the used
    // figure from going negative: total 100 and available 130 give available 100 and used 0.
    if (total < 1 || available < 0) return std::nullopt;
    available = std::min(available, total);
    return DiskUsageEntry{drive, total, total - available, available};
}

QCoro::Task<QList<DiskUsageEntry>> LinuxDiskUsageSource::read(std::optional<QString> drive) {
    // The path and the request are copied into the lambda, so the pool thread does not reach into
    // this object.
    auto future = onPool(*QThreadPool::globalInstance(), [file = _mountInfo, drive] {
        QFile info(file);
        const QByteArray table = info.open(QIODevice::ReadOnly) ? info.read(kMountInfoCap) : QByteArray();
        QList<DiskUsageEntry> out;
        for (const QString& path : selectDrives(supportedDrives(table), drive)) {
            struct statvfs st {};
            if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) continue;
            const unsigned long unit = st.f_frsize > 0 ? st.f_frsize : st.f_bsize;
            // This must come before the lambda below is called, since it divides by the unit.
            if (unit == 0) continue;
            // Saturating: a volume larger than 8 EiB is not real.
            const auto times = [unit](unsigned long long blocks) -> qint64 {
                // Dividing the limit avoids overflowing the product in the test itself. With a
                // unit of 4096, counts from 2^51 upwards give the maximum.
                if (blocks > quint64(std::numeric_limits<qint64>::max()) / unit)
                    return std::numeric_limits<qint64>::max();
                return qint64(blocks * unit);
            };
            // f_bavail counts the blocks open to unprivileged users, so space reserved for root
            // shows up as used.
            if (auto entry = buildDiskUsageEntry(times(st.f_bavail), path, times(st.f_blocks)))
                out.append(*entry);
        }
        return out;
    });
    co_return co_await future;
}

}  // namespace tovik::rovivod_ai
