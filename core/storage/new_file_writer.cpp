#include "core/storage/new_file_writer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tovik::core {

QString numberedFileName(const QString& fileName, int n) {
    if (n == 0) return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName, ext = dot > 0 ? fileName.mid(dot) : QString();
    return stem + QStringLiteral(" (%1)").arg(n) + ext;
}

NewFileWriter::NewFileWriter(QString folder) : _folder(std::move(folder)) {}

NewFileWriter::~NewFileWriter() {
    cancel();
}

bool NewFileWriter::fail(const QString& what) {
    _error = what;
    cancel();
    return false;
}

void NewFileWriter::closeFile() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

void NewFileWriter::cancel() {
    closeFile();
    _unnamed = false;
    if (!_temporary.isEmpty()) ::unlink(_temporary.constData());
    _temporary.clear();
}

bool NewFileWriter::open() {
    cancel();
    if (!QDir().mkpath(_folder)) return fail(QStringLiteral("Could not create the folder ") + _folder);
    // An unnamed file leaves nothing in the person's folder when the application dies while it
    // writes; the commit names it through /proc. Where either is missing, a hidden name it is.
    const QByteArray dir = QFile::encodeName(QDir(_folder).absolutePath());
    if (::access("/proc/self/fd", X_OK) == 0) {
        _fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (_fd >= 0) {
            _unnamed = true;
            struct stat st {};
            _mode = ::fstat(_fd, &st) == 0 ? st.st_mode & 0666 : 0600;
            return true;
        }
    }
    return openNamed();
}

bool NewFileWriter::openNamed() {
    const QByteArray dir = QFile::encodeName(QDir(_folder).absolutePath());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name =
            dir + "/.tovik-download-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        // open() rather than mkstemp: the kernel applies the umask to 0666, as for any new file.
        _fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (_fd >= 0) {
            _temporary = name;
            struct stat st {};
            _mode = ::fstat(_fd, &st) == 0 ? st.st_mode & 0666 : 0600;
            return true;
        }
        if (errno != EEXIST) return fail(qt_error_string(errno));
    }
    return fail(qt_error_string(EEXIST));
}

bool NewFileWriter::write(const QByteArray& bytes) {
    if (_fd < 0) return fail(QStringLiteral("The file is not open"));
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(qt_error_string(n < 0 ? errno : ENOSPC));
        done += n;
    }
    return true;
}

bool NewFileWriter::take(const QString& source) {
    if (_fd < 0) return fail(QStringLiteral("The file is not open"));
    const QByteArray from = QFile::encodeName(source);
    struct stat st {};
    if (::lstat(from.constData(), &st) != 0) return fail(qt_error_string(errno));
    if (!S_ISREG(st.st_mode)) return fail(QStringLiteral("Not a regular file: ") + source);
    // A move needs a name to go to: a hidden one of ours, which the source takes the place of.
    int unnamed = -1;
    if (_unnamed) {
        unnamed = _fd;
        _fd = -1;
        _unnamed = false;
        if (!openNamed()) {
            ::close(unnamed);
            return false;
        }
    }
    if (::rename(from.constData(), _temporary.constData()) == 0) {
        closeFile();
        if (unnamed >= 0) ::close(unnamed);
        if (::chmod(_temporary.constData(), _mode) != 0) return fail(qt_error_string(errno));
        return true;
    }
    const int moveError = errno;
    if (unnamed >= 0) {
        // Copied instead: into the unnamed file again.
        cancel();
        _fd = unnamed;
        _unnamed = true;
    }
    if (moveError != EXDEV) return fail(qt_error_string(moveError));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(qint64(1) << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return fail(in.errorString());
        if (!write(chunk)) return false;
    }
    in.close();
    QFile::remove(source);
    return true;
}

std::optional<QString> NewFileWriter::commit(const QString& fileName) {
    if (_temporary.isEmpty() && !_unnamed) {
        fail(QStringLiteral("The file is not open"));
        return std::nullopt;
    }
    if (_unnamed) return commitUnnamed(fileName);
    if (_fd >= 0) {
        const bool synced = ::fsync(_fd) == 0;
        const int syncError = errno;
        const bool closed = ::close(_fd) == 0;
        _fd = -1;
        if (!synced || !closed) {
            fail(qt_error_string(synced ? errno : syncError));
            return std::nullopt;
        }
    }
    for (int i = 0; i < 10000; ++i) {
        const QString target = QDir(_folder).filePath(numberedFileName(fileName, i));
        const QByteArray native = QFile::encodeName(target);
        int rc = int(::syscall(SYS_renameat2, AT_FDCWD, _temporary.constData(), AT_FDCWD, native.constData(),
                               RENAME_NOREPLACE));
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without renameat2's flags: link() also refuses an existing name.
            rc = ::link(_temporary.constData(), native.constData());
            if (rc == 0) ::unlink(_temporary.constData());
        }
        if (rc == 0) {
            _temporary.clear();
            return target;
        }
        if (errno != EEXIST) break;
    }
    fail(qt_error_string(errno));
    return std::nullopt;
}

std::optional<QString> NewFileWriter::commitUnnamed(const QString& fileName) {
    if (::fsync(_fd) != 0) {
        fail(qt_error_string(errno));
        return std::nullopt;
    }
    // linkat() refuses an existing name, as the rename of a named file does.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(_fd);
    for (int i = 0; i < 10000; ++i) {
        const QString target = QDir(_folder).filePath(numberedFileName(fileName, i));
        const QByteArray native = QFile::encodeName(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, native.constData(), AT_SYMLINK_FOLLOW) == 0) {
            closeFile();  // the bytes are on the disk already (fsync)
            _unnamed = false;
            return target;
        }
        if (errno != EEXIST) break;
    }
    fail(qt_error_string(errno));
    return std::nullopt;
}

std::optional<QString> writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    NewFileWriter file(folder);
    if (!file.open() || !file.write(bytes)) return std::nullopt;
    return file.commit(fileName);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    auto failed = [&] {
        if (error) *error = file.errorString();
        return false;
    };
    // Unbuffered, so that a disk that takes only part of the bytes shows in the write's count:
    // a buffered short write on the flush went unnoticed, and the commit put the cut file in the
    // place of the one that was there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed();
    if (permissions) file.setPermissions(*permissions);
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const bool none = failed();
            file.cancelWriting();
            return none;
        }
        done += n;
    }
    return file.commit() || failed();
}

}  // namespace tovik::core
