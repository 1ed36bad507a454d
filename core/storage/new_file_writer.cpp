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
    if (!_temporary.isEmpty()) ::unlink(_temporary.constData());
    _temporary.clear();
}

bool NewFileWriter::open() {
    cancel();
    if (!QDir().mkpath(_folder)) return fail(QStringLiteral("Could not create the folder ") + _folder);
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
    // The temporary file is ours and hidden: the source may take its place.
    if (::rename(from.constData(), _temporary.constData()) == 0) {
        closeFile();
        if (::chmod(_temporary.constData(), _mode) != 0) return fail(qt_error_string(errno));
        return true;
    }
    if (errno != EXDEV) return fail(qt_error_string(errno));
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
    if (_temporary.isEmpty()) {
        fail(QStringLiteral("The file is not open"));
        return std::nullopt;
    }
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
