/*
 * Reads, replaces and appends files inside folders a grant allows, judging each folder by the
 * descriptor it opened rather than by its path text. Reads, appends and atomic writes start in
 * openFolder, which climbs to the deepest existing folder, checks its real path through
 * containmentRefusal and returns a descriptor; the entry is then looked at and opened relative to
 * it. A replacement goes through AtomicWrite in the order open, write, commit, and its content
 * stays in a temporary file until the rename. Results begin as failed, so an early return without
 * a status reports failure. probe and realFolder work on paths alone and hold nothing open.
 */
#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/resolved_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <QFile>
#include <QRandomGenerator>

namespace tovik::rovivod_ai::contained {

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Writes in pieces of at most 1 MiB and moves on by what the kernel really took, since one call
// may take less than asked. On false, part of the data may already be in the file.
bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace

std::optional<QString> descriptorPath(int fd) {
    char buffer[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, PATH_MAX);
    if (n <= 0) return std::nullopt;
    // readlink adds no terminating NUL, so the length it returned marks where the path ends.
    return QFile::decodeName(QByteArray(buffer, int(n)));
}

// The *at calls below would resolve "..", or a name with a slash, to somewhere other than the
// opened folder, so callers check this before using a name.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        reset();
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

void Fd::reset() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

// Climbs until a folder opens and keeps the names passed on the way. With only /a present,
// "/a/b/c" leaves existing = "/a" and missing = [b, c]. Without `create`, the first ENOENT ends
// the search as missing.
OpenedFolder openFolder(const QString& folder, const QStringList& grants, bool create) {
    OpenedFolder out;
    const auto normal = FolderPath::normalize(folder);
    if (!normal) return out;
    QString existing = *normal;
    QStringList missing;
    Fd fd;
    while (true) {
        fd = Fd(::open(encoded(existing).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() >= 0) break;
        if (errno != ENOENT || !create || existing == u"/") {
            out.status =
                errno == ENOENT ? Status::missing : (errno == ENOTDIR ? Status::notRegular : Status::failed);
            return out;
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        missing.prepend(existing.mid(slash + 1));
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const auto real = descriptorPath(fd.get());
    if (!real) return out;
    QString realTarget = *real;
    for (const QString& part : missing) realTarget = FolderPath::join(realTarget, part);
    // Judged on the path the missing folders will have, before the first mkdirat, so a refused
    // call leaves no new folder behind.
    if (auto refusal = containmentRefusal(*normal, realTarget, grants)) {
        out.status = Status::escaped;
        out.refusal = refusal;
        return out;
    }
    for (const QString& part : missing) {
        if (!isPlainName(part)) return out;
        const QByteArray name = encoded(part);
        const bool made = ::mkdirat(fd.get(), name.constData(), 0777) == 0;
        // EEXIST is accepted because someone else may have made the folder meanwhile, or a
        // dangling link may hold the name; the open that follows tells which, as it takes only a
        // real folder.
        if (!made && errno != EEXIST) return out;
        // Overwritten on each turn, so the final value speaks for the last folder on the path, not
        // for its parents.
        out.created = made;
        Fd next(::openat(fd.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            out.status = errno == ELOOP || errno == ENOTDIR ? Status::notRegular : Status::failed;
            return out;
        }
        fd = std::move(next);
    }
    // The path worked out earlier still holds after the loop, because each new step was opened
    // without following a link. Folders made here are not removed if a later step fails.
    out.realPath = realTarget;
    out.fd = std::move(fd);
    out.status = Status::ok;
    return out;
}

// Joined to the real path, so a folder reached through a link is judged by where the entry really
// lies.
bool isRestrictedEntry(const OpenedFolder& folder, const QString& name) {
    return FolderPath::isBlockedRoot(FolderPath::join(folder.realPath, name));
}

// Only the last component is kept from being followed; links earlier in the path are. ENOTDIR
// counts as missing, since nothing can exist below something that is not a folder.
Entry probe(const QString& path) {
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? EntryKind::missing : EntryKind::error, 0, false};
    Entry e;
    e.size = st.st_size;
    e.executable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    e.links = qint64(st.st_nlink);
    if (S_ISREG(st.st_mode))
        e.kind = EntryKind::regular;
    else if (S_ISDIR(st.st_mode))
        e.kind = EntryKind::directory;
    else if (S_ISLNK(st.st_mode))
        e.kind = EntryKind::symlink;
    else
        e.kind = EntryKind::other;
    return e;
}

// Resolves with realpath and climbs one level on each ENOENT, then puts the missing names back in
// order. Any other error, such as a folder that may not be searched, gives none instead of a
// guess.
std::optional<QString> realFolder(const QString& folder) {
    const auto normal = FolderPath::normalize(folder);
    if (!normal) return std::nullopt;
    QString existing = *normal;
    QStringList rest;
    while (true) {
        char buffer[PATH_MAX + 1];
        if (::realpath(encoded(existing).constData(), buffer)) {
            QString real = QFile::decodeName(buffer);
            for (const QString& part : rest) real = FolderPath::join(real, part);
            return real;
        }
        if (errno != ENOENT || existing == u"/") return std::nullopt;
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest.prepend(existing.mid(slash + 1));
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
}

std::optional<QString> containmentRefusal(const QString& placedFolder, const QString& realPath,
                                          const QStringList& grantFolders) {
    // Comes before the grants are looked at, so no grant can open a blocked root.
    if (FolderPath::isBlockedRoot(realPath)) return kRestrictedFolder;
    bool placedIsGranted = false;
    bool realIsGranted = false;
    for (const QString& grant : grantFolders) {
        // A grant on a blocked root counts for neither side, so it cannot vouch for the folders
        // below it.
        if (FolderPath::isBlockedRoot(grant)) continue;
        // With a grant on /data/docs and /data/docs/x linking to /srv/x, the placed folder is
        // covered and the real one is not, which is refused. A placed folder outside every grant
        // is not refused here; that decision belongs to the caller.
        placedIsGranted = placedIsGranted || FolderPath::covers(grant, placedFolder);
        realIsGranted = realIsGranted || FolderPath::covers(grant, realPath);
    }
    // The call passed on the strength of a grant, but the folder really lies outside every grant.
    if (placedIsGranted && !realIsGranted) return kCannotUsePath;
    return std::nullopt;
}

// Answers from the path at this moment, so it can go stale; openFolder repeats the judgement on
// the descriptor it uses.
std::optional<QString> containmentRefusal(const QString& placedFolder, const QStringList& grantFolders) {
    const auto real = realFolder(placedFolder);
    if (!real) return std::nullopt;  // nothing on disk to lead elsewhere
    return containmentRefusal(placedFolder, *real, grantFolders);
}

ReadResult read(const QString& folder, const QString& name, qint64 maxBytes, const QStringList& grantFolders,
                bool prefixOnly) {
    ReadResult out;
    if (!isPlainName(name)) return out;
    OpenedFolder dir = openFolder(folder, grantFolders, false);
    if (dir.status != Status::ok) {
        // For the caller notRegular describes the file itself, so a non-folder in the way of the
        // folder is reported as a missing file.
        out.status = dir.status == Status::notRegular ? Status::missing : dir.status;
        out.refusal = dir.refusal;
        return out;
    }
    if (isRestrictedEntry(dir, name)) {
        out.status = Status::escaped;
        out.refusal = kRestrictedFolder;
        return out;
    }
    const QByteArray file = encoded(name);
    // Judge the entry before opening it, so a FIFO or device is never opened at all.
    struct stat before {};
    if (::fstatat(dir.fd.get(), file.constData(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
        out.status = errno == ENOENT ? Status::missing : Status::failed;
        return out;
    }
    if (!S_ISREG(before.st_mode)) {
        out.status = Status::notRegular;
        return out;
    }
    // The entry may be swapped after the look above. O_NOFOLLOW stops a link, and O_NONBLOCK keeps
    // a FIFO put there from hanging the open.
    Fd fd(
        ::openat(dir.fd.get(), file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        out.status =
            errno == ENOENT ? Status::missing : (errno == ELOOP ? Status::notRegular : Status::failed);
        return out;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return out;
    // Inode and device together identify a file, so a mismatch means the name now leads to another
    // one.
    if (!S_ISREG(st.st_mode) || st.st_ino != before.st_ino || st.st_dev != before.st_dev) {
        out.status = Status::notRegular;
        return out;
    }
    // Set before the size check, so a tooLarge result still carries the length, and a prefix read
    // can report more than it returns.
    out.size = st.st_size;
    if (!prefixOnly && st.st_size > maxBytes) {
        out.status = Status::tooLarge;
        return out;
    }
    // One byte more than allowed tells a file that grew meanwhile.
    const qint64 want = prefixOnly ? maxBytes : maxBytes + 1;
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<qint64>(std::min<qint64>(st.st_size, want), 64 << 20)));
    char buffer[64 * 1024];
    while (bytes.size() < want) {
        const ssize_t n =
            ::read(fd.get(), buffer, size_t(std::min<qint64>(sizeof buffer, want - bytes.size())));
        if (n < 0) {
            if (errno == EINTR) continue;
            return out;
        }
        if (n == 0) break;
        bytes.append(buffer, qsizetype(n));
    }
    // With maxBytes = 10 the loop asks for up to 11 bytes: a file that was 10 long at fstat and
    // has grown since yields 11 and is refused rather than cut short.
    if (!prefixOnly && bytes.size() > maxBytes) {
        out.status = Status::tooLarge;
        return out;
    }
    out.bytes = std::move(bytes);
    out.status = Status::ok;
    return out;
}

// The member defaults (-1 descriptors, empty temporary name) are in place before the assignment
// runs, so its discard finds nothing to release.
AtomicWrite::AtomicWrite(AtomicWrite&& other) noexcept {
    *this = std::move(other);
}

AtomicWrite& AtomicWrite::operator=(AtomicWrite&& other) noexcept {
    if (this == &other) return *this;
    discard();
    _status = other._status;
    _refusal = std::move(other._refusal);
    _dir = std::exchange(other._dir, -1);
    _file = std::exchange(other._file, -1);
    _name = std::move(other._name);
    _tempName = std::move(other._tempName);
    _mode = other._mode;
    _keepMode = other._keepMode;
    return *this;
}

AtomicWrite::~AtomicWrite() {
    discard();
}

// The unlink needs _dir, so it comes before that descriptor is closed. An unnamed temporary file
// needs no unlink and disappears when _file is closed.
void AtomicWrite::discard() {
    if (_file >= 0) ::close(_file);
    if (!_tempName.isEmpty() && _dir >= 0) ::unlinkat(_dir, _tempName.constData(), 0);
    if (_dir >= 0) ::close(_dir);
    _file = -1;
    _dir = -1;
    _tempName.clear();
}

AtomicWrite AtomicWrite::open(const QString& folder, const QString& name, const QStringList& grantFolders,
                              bool createFolders) {
    AtomicWrite w;
    if (!isPlainName(name)) return w;
    OpenedFolder dir = openFolder(folder, grantFolders, createFolders);
    if (dir.status != Status::ok) {
        w._status = dir.status;
        w._refusal = dir.refusal;
        return w;
    }
    if (isRestrictedEntry(dir, name)) {
        w._status = Status::escaped;
        w._refusal = kRestrictedFolder;
        return w;
    }
    w._name = encoded(name);
    struct stat st {};
    if (::fstatat(dir.fd.get(), w._name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) {
            w._status = Status::notRegular;
            return w;
        }
        // Permission bits of the old file are remembered because the rename puts a new inode in
        // its place.
        w._mode = int(st.st_mode & 07777);
        w._keepMode = true;
    } else if (errno != ENOENT) {
        return w;
    }
    w._dir = dir.fd.release();
    // An unnamed file in the folder leaves nothing behind if the process dies while writing.
    w._file = ::openat(w._dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Not every filesystem supports O_TMPFILE, so a hidden named file is the fallback. O_EXCL
    // makes a taken name fail with EEXIST, the one error worth another random name.
    if (w._file < 0) {
        for (int attempt = 0; attempt < 16 && w._file < 0; ++attempt) {
            // Cutting the name to 100 bytes leaves room for the additions: 1 + 100 + 7 + at most
            // 13 base-36 digits is 121 bytes, below the usual limit of 255.
            w._tempName = "." + w._name.left(100) + ".tovik-" +
                          QByteArray::number(QRandomGenerator::system()->generate64(), 36);
            w._file = ::openat(w._dir, w._tempName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (w._file < 0 && errno != EEXIST) break;
        }
        if (w._file < 0) {
            // The last name tried was not created here, so it is forgotten before discard could
            // unlink someone else's file.
            w._tempName.clear();
            return w;
        }
    }
    // The mode given to openat is narrowed by the umask, while fchmod is not: with umask 022 the
    // file starts as 0644 and an old 0755 is restored here. A new file keeps the narrowed mode.
    if (w._keepMode) ::fchmod(w._file, mode_t(w._mode));
    w._status = Status::ok;
    return w;
}

bool AtomicWrite::write(const char* data, qint64 size) {
    if (_status != Status::ok || _file < 0) return false;
    if (writeAll(_file, data, size)) return true;
    // Makes the failure stick, so a later commit cannot put partial content over the target.
    _status = Status::failed;
    return false;
}

bool AtomicWrite::commit() {
    if (_status != Status::ok || _file < 0) return false;
    // The content is flushed before the rename, so the target's name does not come to point at
    // data that never reached the disk.
    bool done = ::fsync(_file) == 0;
    if (done && _tempName.isEmpty()) {
        // Give the unnamed file a name beside the target, then move it over the target.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(_file);
        done = false;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const QByteArray temp = "." + _name.left(100) + ".tovik-" +
                                    QByteArray::number(QRandomGenerator::system()->generate64(), 36);
            // linkat will not overwrite an existing name, which is why the target is reached by a
            // rename instead. AT_SYMLINK_FOLLOW links the open file behind the /proc entry, not
            // the entry itself.
            if (::linkat(AT_FDCWD, self.constData(), _dir, temp.constData(), AT_SYMLINK_FOLLOW) == 0) {
                _tempName = temp;
                done = true;
                break;
            }
            if (errno != EEXIST) break;
        }
    }
    if (done) done = ::renameat(_dir, _tempName.constData(), _dir, _name.constData()) == 0;
    if (done) {
        // The temporary name no longer exists after the rename; clearing it keeps discard from
        // unlinking it. When a step failed it stays set, and discard removes the leftover.
        _tempName.clear();
        ::fsync(_dir);
    }
    _status = done ? Status::ok : Status::failed;
    // Closes both descriptors whatever the outcome, so an object commits at most once and later
    // calls to write or commit return false.
    discard();
    return done;
}

WriteResult replace(const QString& folder, const QString& name, const QByteArray& bytes,
                    const QStringList& grantFolders, bool createFolders) {
    AtomicWrite w = AtomicWrite::open(folder, name, grantFolders, createFolders);
    if (w.status() != Status::ok) return {w.status(), w.refusal()};
    // On failure the old file stays as it was and `w` cleans up its temporary file as it goes out
    // of scope.
    if (!w.write(bytes.constData(), bytes.size()) || !w.commit()) return {Status::failed, std::nullopt};
    return {Status::ok, std::nullopt};
}

WriteResult append(const QString& folder, const QString& name, const QByteArray& bytes,
                   const QStringList& grantFolders, bool createFolders) {
    if (!isPlainName(name)) return {};
    OpenedFolder dir = openFolder(folder, grantFolders, createFolders);
    if (dir.status != Status::ok) return {dir.status, dir.refusal};
    if (isRestrictedEntry(dir, name)) return {Status::escaped, kRestrictedFolder};
    const QByteArray file = encoded(name);
    struct stat st {};
    if (::fstatat(dir.fd.get(), file.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) return {Status::notRegular, std::nullopt};
        // Refused before the open, so no byte reaches a file that has other names. replace needs
        // no such check, because its rename leaves the old inode and its other names alone.
        if (st.st_nlink > 1) return {Status::linked, std::nullopt};
    } else if (errno != ENOENT) {
        return {};
    }
    // O_APPEND puts each write at the current end even if another process is appending too.
    // Without O_EXCL, a file created since the look is opened rather than refused, and the checks
    // below judge it.
    Fd fd(::openat(dir.fd.get(), file.constData(),
                   O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0) return {errno == ELOOP ? Status::notRegular : Status::failed, std::nullopt};
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return {Status::notRegular, std::nullopt};
    // Judged again on the open file: a link made between the look and the open counts too.
    if (opened.st_nlink > 1) return {Status::linked, std::nullopt};
    if (!writeAll(fd.get(), bytes.constData(), bytes.size())) return {};
    return {Status::ok, std::nullopt};
}

}  // namespace tovik::rovivod_ai::contained
