#include "core/storage/new_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tovik::core {

std::optional<QString> writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    if (!QDir().mkpath(folder)) return std::nullopt;
    const QByteArray dir = QFile::encodeName(folder);
    QByteArray pattern = dir + "/.tovik-download-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    bool written = true;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += n;
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    const auto dropTemporary = [&] { ::unlink(pattern.constData()); };
    if (!written) {
        dropTemporary();
        return std::nullopt;
    }
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int i = 0; i < 10000; ++i) {
        const QString name = i == 0 ? fileName : QStringLiteral("%1 (%2)%3").arg(base).arg(i).arg(ext);
        const QString target = QDir(folder).filePath(name);
        const QByteArray native = QFile::encodeName(target);
        int rc = int(::syscall(SYS_renameat2, AT_FDCWD, pattern.constData(), AT_FDCWD, native.constData(),
                               RENAME_NOREPLACE));
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without renameat2's flags: link() also refuses an existing name.
            rc = ::link(pattern.constData(), native.constData());
            if (rc == 0) dropTemporary();
        }
        if (rc == 0) return target;
        if (errno != EEXIST) break;
    }
    dropTemporary();
    return std::nullopt;
}

}  // namespace tovik::core
