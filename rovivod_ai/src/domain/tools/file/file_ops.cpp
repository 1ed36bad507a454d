/*
 * Copies, moves, creates and removes entries through open folder descriptors instead of full
 * paths. spotOf splits a path into its folder, opened under the grants, and one plain name; the
 * *At helpers then work on that pair, so a folder renamed or swapped in the path meanwhile does
 * not redirect them. Sources are opened before destinations, because opening a destination may
 * create its parent folders. Links are not followed at the entry itself, and trees are walked by
 * recursion with a depth limit. A move tries a rename first and falls back to copy, compare and
 * remove across file systems.
 */
#include "rovivod_ai/src/domain/tools/file/file_ops.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/resolved_folders.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include <QCryptographicHash>
#include <QFile>

namespace tovik::rovivod_ai::file_ops {

namespace {

using contained::Fd;
using contained::OpenedFolder;

// Folder trees deeper than this are not walked: each level holds two open descriptors.
constexpr int kMaxDepth = 256;

// One path as an open folder and a plain name inside it.
struct Spot {
    // Owns the descriptor that the *At helpers receive as a plain int, so the Spot has to outlive
    // those calls.
    OpenedFolder folder;
    QByteArray name;
    Outcome failure;  // when the folder could not be had
    bool ok() const { return folder.status == contained::Status::ok; }
};

// With `createParents` set, missing folders above the entry may be made. Callers set it for
// destinations only, so looking up a source leaves the disk as it was.
Spot spotOf(const QString& path, const QStringList& grants, bool createParents) {
    Spot spot;
    const auto normal = FolderPath::normalize(path);
    if (!normal) return spot;
    const qsizetype slash = normal->lastIndexOf(u'/');
    const QString name = normal->mid(slash + 1);
    if (slash < 0 || !contained::isPlainName(name)) return spot;
    // For "/home/a/b.txt" the folder is "/home/a" and the name "b.txt". For "/b.txt" the slash is
    // at 0 and the part before it would be empty, so the root is named outright.
    spot.folder =
        contained::openFolder(slash == 0 ? QStringLiteral("/") : normal->left(slash), grants, createParents);
    spot.name = QFile::encodeName(name);
    switch (spot.folder.status) {
        case contained::Status::ok:
            // The entry itself can be restricted although its folder was opened. The status is
            // overwritten so that ok() turns false even though the folder was had.
            if (contained::isRestrictedEntry(spot.folder, name)) {
                spot.folder.status = contained::Status::escaped;
                spot.failure = {Result::escaped, kRestrictedFolder};
            }
            break;
        case contained::Status::escaped:
            spot.failure = {Result::escaped, spot.folder.refusal};
            break;
        case contained::Status::missing:
            spot.failure = {Result::missing, {}};
            break;
        default:
            spot.failure = {Result::failed, {}};
    }
    return spot;
}

// The kind of an entry, links not followed: 0 missing, else the st_mode type bits; -1 on error.
int typeAt(int dir, const QByteArray& name, struct stat* out = nullptr) {
    struct stat st {};
    // Only ENOENT counts as missing. Other errors stay apart as -1, so that an unreadable entry is
    // not taken for an absent one.
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -1;
    if (out) *out = st;
    return int(st.st_mode & S_IFMT);
}

Fd openSubfolder(int dir, const QByteArray& name) {
    // O_NOFOLLOW with O_DIRECTORY makes the open fail when the name is a link or has become
    // something other than a folder since it was listed.
    return Fd(::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The names in an open folder, "." and ".." left out; none when it cannot be listed.
std::optional<QList<QByteArray>> namesIn(int dir) {
    // fdopendir takes over the descriptor and closedir closes it, so a duplicate is used and the
    // caller's stays open. The duplicate shares its read position with the original, which is why
    // the listing is rewound first.
    const int copy = ::dup(dir);
    if (copy < 0) return std::nullopt;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        // When fdopendir fails it has not taken the descriptor, so the duplicate is closed by
        // hand.
        return std::nullopt;
    }
    ::rewinddir(listing);
    QList<QByteArray> names;
    // readdir returns null both at the end and on an error; only errno, cleared beforehand, tells
    // them apart. A listing that broke off is dropped whole, so that no caller works on half a
    // folder.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.append(name);
    }
    const bool complete = errno == 0;
    ::closedir(listing);
    if (!complete) return std::nullopt;
    return names;
}

Fd openRegular(int dir, const QByteArray& name, struct stat* st) {
    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the file's place, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. fstat then judges what was
    // really opened, not the name.
    Fd fd(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), st) != 0 || !S_ISREG(st->st_mode)) return Fd();
    return fd;
}

Result copyFileAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName) {
    // Judged before opening, so a FIFO or device is never opened.
    if (typeAt(fromDir, fromName) != S_IFREG) return Result::notRegular;
    struct stat st {};
    Fd in = openRegular(fromDir, fromName, &st);
    if (in.get() < 0) return Result::failed;
    // O_EXCL makes this the one place that decides whether the destination is free: an entry
    // already there, even a dangling link, gives EEXIST. The source's permission bits are passed
    // on, less those the umask clears: 0666 under umask 022 becomes 0644.
    Fd out(::openat(toDir, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    st.st_mode & 07777));
    if (out.get() < 0) return errno == EEXIST ? Result::exists : Result::failed;
    char buffer[1 << 16];
    qint64 copied = 0;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        // A read interrupted by a signal has moved no data, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the file, a negative count a read error.
            ok = n == 0;
            break;
        }
        // write may take less than it was given. If 40000 of 65536 bytes are taken, the next round
        // offers the remaining 25536 from that offset.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.get(), buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        // The break above leaves only the write loop, so the outer loop has to be ended here.
        if (!ok) break;
        copied += n;
    }
    // The total is compared with the size taken at opening, so a source that grew or shrank during
    // the copy is a failure. fsync brings out write errors that would otherwise show up only
    // later.
    ok = ok && ::fsync(out.get()) == 0 && copied == qint64(st.st_size);
    // close stands on the left so that it runs even after a failure, and its own error counts too.
    // release() gives up ownership first; otherwise the destructor would close the descriptor a
    // second time.
    ok = ::close(out.release()) == 0 && ok;
    // The partial file can be removed by name because O_EXCL ensured that this call created it.
    if (!ok) {
        ::unlinkat(toDir, toName.constData(), 0);
        return Result::failed;
    }
    return Result::ok;
}

// Copies the folder `fromName` of `fromDir` to the new folder `toName` of `toDir`.
Result copyTreeAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName, int depth,
                  int& files, int maxFiles) {
    // The top folder has depth 0. Each level keeps `from` and `to` open until its children are
    // done, so the limit also bounds the descriptors in use.
    if (depth > kMaxDepth) return Result::failed;
    const Fd from = openSubfolder(fromDir, fromName);
    if (from.get() < 0) return Result::failed;
    // mkdir never reuses a folder, so a tree is not merged into an existing one.
    if (::mkdirat(toDir, toName.constData(), 0777) != 0)
        return errno == EEXIST ? Result::exists : Result::failed;
    const Fd to = openSubfolder(toDir, toName);
    if (to.get() < 0) return Result::failed;
    const auto names = namesIn(from.get());
    if (!names) return Result::failed;
    for (const QByteArray& name : *names) {
        const int type = typeAt(from.get(), name);
        if (type == S_IFDIR) {
            const Result r = copyTreeAt(from.get(), name, to.get(), name, depth + 1, files, maxFiles);
            // `exists` is kept for the top folder, where it means that the destination was taken
            // beforehand. A clash inside the folder just made is reported as failed.
            if (r != Result::ok) return r == Result::exists ? Result::failed : r;
        } else if (type == S_IFREG) {
            const Result r = copyFileAt(from.get(), name, to.get(), name);
            if (r == Result::notRegular) continue;  // replaced by something else meanwhile
            if (r != Result::ok) return Result::failed;
            // `files` is one running total for the whole tree, and folders do not count. With a
            // limit of 501, the 501st file passes and the 502nd is copied and then ends the walk
            // with tooMany.
            if (++files > maxFiles) return Result::tooMany;
        } else if (type < 0) {
            return Result::failed;
        }
        // Links and special files are left out.
    }
    return Result::ok;
}

bool removeTreeAt(int dir, const QByteArray& name, int depth) {
    const int type = typeAt(dir, name);
    // An entry already gone counts as removed, which is the state the caller wants.
    if (type == 0) return true;
    // A link is unlinked itself and its target is left alone, because typeAt does not follow
    // links.
    if (type != S_IFDIR) return ::unlinkat(dir, name.constData(), 0) == 0;
    if (depth > kMaxDepth) return false;
    const Fd folder = openSubfolder(dir, name);
    if (folder.get() < 0) return false;
    // The names are gathered in full before anything is removed, so the removals cannot disturb
    // the listing.
    const auto names = namesIn(folder.get());
    if (!names) return false;
    for (const QByteArray& child : *names)
        if (!removeTreeAt(folder.get(), child, depth + 1)) return false;
    // AT_REMOVEDIR works on an empty folder only, so the children go first. The first child that
    // cannot be removed stops the walk, and what was already removed stays gone.
    return ::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0;
}

// Reads the file in blocks of 64 KiB, so its size does not matter for memory. None means that it
// could not be read; an empty file still has a digest.
std::optional<QByteArray> digestAt(int dir, const QByteArray& name) {
    struct stat st {};
    const Fd fd = openRegular(dir, name, &st);
    if (fd.get() < 0) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer, qsizetype(n)));
    }
    return hash.result();
}

// The same regular files (by digest) and folders below both, links and special files left out.
bool sameTreeAt(int fromDir, const QByteArray& fromName, int toDir, const QByteArray& toName, int depth) {
    const int type = typeAt(fromDir, fromName);
    if (type == S_IFREG) {
        const auto a = digestAt(fromDir, fromName), b = digestAt(toDir, toName);
        // Both digests must exist, so two unreadable files do not count as equal.
        return a && b && *a == *b;
    }
    if (type != S_IFDIR || typeAt(toDir, toName) != S_IFDIR || depth > kMaxDepth) return false;
    const Fd from = openSubfolder(fromDir, fromName), to = openSubfolder(toDir, toName);
    if (from.get() < 0 || to.get() < 0) return false;
    // Only the names on the source side are walked, so an additional entry on the other side does
    // not make the trees differ.
    const auto names = namesIn(from.get());
    if (!names) return false;
    for (const QByteArray& name : *names) {
        const int child = typeAt(from.get(), name);
        if ((child == S_IFDIR || child == S_IFREG) &&
            !sameTreeAt(from.get(), name, to.get(), name, depth + 1))
            return false;
    }
    return true;
}

Outcome outcome(Result result) {
    // The last field reports a newly created folder; makeFolder is the one that fills it from the
    // opened folder.
    return {result, std::nullopt, false};
}

}  // namespace

Outcome copyFile(const QString& from, const QString& to, const QStringList& grants) {
    const Spot source = spotOf(from, grants, false);
    if (!source.ok()) return source.failure;
    const Spot target = spotOf(to, grants, true);
    if (!target.ok()) return target.failure;
    return outcome(copyFileAt(source.folder.fd.get(), source.name, target.folder.fd.get(), target.name));
}

Outcome copy(const QString& from, const QString& to, int maxFiles, const QStringList& grants) {
    const Spot source = spotOf(from, grants, false);
    if (!source.ok()) return source.failure;
    // The source is judged before the destination is opened, so a missing source leaves no new
    // parent folders behind.
    const int type = typeAt(source.folder.fd.get(), source.name);
    if (type == 0) return outcome(Result::missing);
    if (type != S_IFREG && type != S_IFDIR) return outcome(Result::notRegular);
    const Spot target = spotOf(to, grants, true);
    if (!target.ok()) return target.failure;
    if (type == S_IFREG)
        return outcome(copyFileAt(source.folder.fd.get(), source.name, target.folder.fd.get(), target.name));
    // The counter starts at zero for each call, and the limit applies to folder trees only.
    int files = 0;
    return outcome(copyTreeAt(source.folder.fd.get(), source.name, target.folder.fd.get(), target.name, 0,
                              files, maxFiles));
}

Outcome move(const QString& from, const QString& to, const QStringList& grants) {
    const Spot source = spotOf(from, grants, false);
    if (!source.ok()) return source.failure;
    const Spot target = spotOf(to, grants, true);
    if (!target.ok()) return target.failure;
    const int fromDir = source.folder.fd.get(), toDir = target.folder.fd.get();
    // The check for an existing entry and the rename are one step in the kernel, so nothing can
    // slip in between them. A plain rename would replace an existing file.
    if (::syscall(SYS_renameat2, fromDir, source.name.constData(), toDir, target.name.constData(),
                  RENAME_NOREPLACE) == 0)
        return outcome(Result::ok);
    if (errno == EEXIST) return outcome(Result::exists);
    if (errno == ENOENT) return outcome(Result::missing);
    // EXDEV means that the two folders are not on the same mounted file system, where a rename
    // cannot work. Just this error leads on to the copy below.
    if (errno != EXDEV) return outcome(Result::failed);
    Result copied = Result::failed;
    const int type = typeAt(fromDir, source.name);
    if (type == S_IFREG) {
        copied = copyFileAt(fromDir, source.name, toDir, target.name);
    } else if (type == S_IFDIR) {
        int files = 0;
        // A move has no file limit of its own, so the largest int is passed.
        copied =
            copyTreeAt(fromDir, source.name, toDir, target.name, 0, files, std::numeric_limits<int>::max());
    }
    if (copied != Result::ok) {
        if (copied != Result::exists) removeTreeAt(toDir, target.name, 0);
        return outcome(copied);
    }
    // The source goes only once the copy is known to be whole.
    if (!sameTreeAt(fromDir, source.name, toDir, target.name, 0)) {
        removeTreeAt(toDir, target.name, 0);
        return outcome(Result::failed);
    }
    // When the source cannot be removed completely the answer is failed, although the copy stays
    // at the destination.
    return outcome(removeTreeAt(fromDir, source.name, 0) ? Result::ok : Result::failed);
}

Outcome makeFolder(const QString& path, const QStringList& grants) {
    // The whole path is opened as a folder with its missing parts created, so no name is split off
    // as in spotOf. An existing folder is a success too, and `created` tells the two apart.
    const OpenedFolder folder = contained::openFolder(path, grants, true);
    switch (folder.status) {
        case contained::Status::ok:
            return {Result::ok, std::nullopt, folder.created};
        case contained::Status::escaped:
            return {Result::escaped, folder.refusal, false};
        case contained::Status::notRegular:
            return outcome(Result::notRegular);
        default:
            return outcome(Result::failed);
    }
}

Outcome removeFile(const QString& path, const QStringList& grants) {
    const Spot spot = spotOf(path, grants, false);
    if (!spot.ok()) return spot.failure;
    const int type = typeAt(spot.folder.fd.get(), spot.name);
    if (type == 0) return outcome(Result::missing);
    // A folder, link or special file is refused as notRegular, while an entry whose type could not
    // be read is a failure.
    if (type != S_IFREG) return outcome(type < 0 ? Result::failed : Result::notRegular);
    // unlinkat removes the entry itself and refuses a folder put in its place meanwhile.
    if (::unlinkat(spot.folder.fd.get(), spot.name.constData(), 0) != 0)
        return outcome(errno == ENOENT ? Result::missing : Result::failed);
    return outcome(Result::ok);
}

}  // namespace tovik::rovivod_ai::file_ops
