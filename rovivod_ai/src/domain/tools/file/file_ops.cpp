#include "rovivod_ai/src/domain/tools/file/file_ops.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace tovik::rovivod_ai::file_ops {

namespace {

QByteArray fileOpsNative(const QString& path) {
    return QFile::encodeName(path);
}

std::optional<QByteArray> digestOf(const QString& path) {
    return rovivod_ai::digestOf(path, QCryptographicHash::Sha256);
}

// The same regular files (by length and digest) and folders below both roots.
bool sameTree(const QString& from, const QString& to) {
    struct stat st {};
    if (::lstat(fileOpsNative(from).constData(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
        const auto a = digestOf(from), b = digestOf(to);
        return a && b && *a == *b;
    }
    bool same = true;
    const bool walked = index_disk::walk(from, [&](const index_disk::Child& child) {
        if (child.symlink) return true;
        const QString target = FolderPath::join(to, FolderPath::relativeChild(from, child.path));
        struct stat s {};
        if (child.directory) {
            same = ::lstat(fileOpsNative(target).constData(), &s) == 0 && S_ISDIR(s.st_mode);
        } else if (::lstat(fileOpsNative(child.path).constData(), &s) == 0 && S_ISREG(s.st_mode)) {
            const auto a = digestOf(child.path), b = digestOf(target);
            same = a && b && *a == *b;
        }
        return same;
    });
    return walked && same;
}

bool removeTree(const QString& path) {
    struct stat st {};
    if (::lstat(fileOpsNative(path).constData(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(fileOpsNative(path).constData()) == 0;
    int error = 0;
    const auto children = index_disk::list(path, QString(), &error);
    if (!children || error) return false;
    for (const auto& child : *children)
        if (!removeTree(child.path)) return false;
    return ::rmdir(fileOpsNative(path).constData()) == 0;
}

}  // namespace

bool makeParents(const QString& path) {
    const auto parent = FolderPath::normalize(path).value_or(path).section(u'/', 0, -2);
    return parent.isEmpty() || QDir().mkpath(parent);
}

Result copyFile(const QString& from, const QString& to) {
    const int in = ::open(fileOpsNative(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return Result::failed;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return Result::failed;
    }
    const int out = ::open(fileOpsNative(to).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error == EEXIST ? Result::exists : Result::failed;
    }
    char buffer[1 << 16];
    qint64 copied = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
        copied += n;
    }
    ok = ok && ::fsync(out) == 0 && copied == qint64(st.st_size);
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(fileOpsNative(to).constData());
        return Result::failed;
    }
    return Result::ok;
}

Result copyTree(const QString& from, const QString& to, int maxFiles) {
    if (::mkdir(fileOpsNative(to).constData(), 0777) != 0)
        return errno == EEXIST ? Result::exists : Result::failed;
    int files = 0;
    Result result = Result::ok;
    const bool walked = index_disk::walk(from, [&](const index_disk::Child& child) {
        if (child.symlink || !FolderPath::covers(from, child.path)) return true;
        const auto target =
            FolderPath::normalize(FolderPath::join(to, FolderPath::relativeChild(from, child.path)));
        if (!target || !FolderPath::covers(to, *target)) return true;
        if (child.directory) {
            if (::mkdir(fileOpsNative(*target).constData(), 0777) != 0 && errno != EEXIST)
                result = Result::failed;
            return result == Result::ok;
        }
        struct stat st {};
        if (::lstat(fileOpsNative(child.path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
        if (!makeParents(*target)) {
            result = Result::failed;
            return false;
        }
        result = copyFile(child.path, *target);
        if (result != Result::ok) return false;
        if (++files > maxFiles) {
            result = Result::tooMany;
            return false;
        }
        return true;
    });
    if (!walked && result == Result::ok) result = Result::failed;
    return result;
}

Result move(const QString& from, const QString& to) {
    if (::syscall(SYS_renameat2, AT_FDCWD, fileOpsNative(from).constData(), AT_FDCWD,
                  fileOpsNative(to).constData(), RENAME_NOREPLACE) == 0)
        return Result::ok;
    if (errno == EEXIST) return Result::exists;
    if (errno != EXDEV) return Result::failed;
    struct stat st {};
    if (::lstat(fileOpsNative(from).constData(), &st) != 0) return Result::failed;
    Result copied = Result::failed;
    if (S_ISREG(st.st_mode)) {
        copied = copyFile(from, to);
    } else if (S_ISDIR(st.st_mode)) {
        copied = copyTree(from, to, std::numeric_limits<int>::max());
    }
    if (copied != Result::ok) {
        if (copied != Result::exists) removeTree(to);
        return copied;
    }
    // The source goes only once the copy is known to be whole.
    if (!sameTree(from, to)) {
        removeTree(to);
        return Result::failed;
    }
    return removeTree(from) ? Result::ok : Result::failed;
}

}  // namespace tovik::rovivod_ai::file_ops
