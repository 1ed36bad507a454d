/*
 * Reads folders and files for the index while keeping to the real path of a root. Listing a
 * folder, or reading a file by its path, opens it first and judges the descriptor's real path, so
 * a folder swapped for a link is noticed. anchoredRoot() finds the root, walk() goes through the
 * tree with list(), and FolderReader keeps a folder open to read files below it. An empty root
 * sets no limit. One flag shared by the process records whether openat2 can be used.
 */
#include "rovivod_ai/src/domain/index/index_disk.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/index_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <QFile>

namespace tovik::rovivod_ai::index_disk {

namespace {

// Kernel and virtual file systems whose files are not the user's and may never end.
bool isPseudoFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEVPTS_SUPER_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case PSTOREFS_MAGIC:
        case BPF_FS_MAGIC:
        case 0x62656570:  // configfs
        case 0x65735543:  // fusectl
        case 0x42494e4d:  // binfmt_misc
        case 0x19800202:  // mqueue
            return true;
        default:
            return false;
    }
}

// The kernel's link for the descriptor names the opened place with its links resolved. An empty
// answer means failure; inside() refuses it unless the root is empty too, so readRegular() tests
// for it separately.
QString fdRealPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(link, buffer, PATH_MAX);
    if (n <= 0) return {};
    return QFile::decodeName(QByteArray(buffer, int(n)));
}

Status fromStat(const struct stat& st) {
    Status s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.modified = millis(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec));
    s.changed = millis(qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec));
    s.directory = S_ISDIR(st.st_mode);
    return s;
}

// Reads an opened file whole into `bytes` when it is regular and at most `maxBytes` long; closes it.
bool readOpened(int fd, qint64 maxBytes, QByteArray& bytes, int* error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        // EFBIG for a regular file over the limit; EINVAL for anything else, a failed fstat
        // included, as st then stays zeroed.
        if (error) *error = S_ISREG(st.st_mode) ? EFBIG : EINVAL;
        ::close(fd);
        return false;
    }
    bytes.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = errno;
            ::close(fd);
            return false;
        }
        // The file became shorter after fstat: with 1000 bytes expected and 600 read, the truncate
        // below leaves 600. Growth beyond the first size is not read.
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    ::close(fd);
    return true;
}

}  // namespace

bool inside(const QString& rootReal, const QString& real) {
    if (rootReal.isEmpty()) return true;
    if (real == rootReal) return true;
    if (rootReal.endsWith(u'/')) return real.startsWith(rootReal);
    // With root "/a/b", "/a/b/c" has "/" at index 4 and is inside; "/a/bc" has "c" there and is
    // not.
    return real.size() > rootReal.size() && real.startsWith(rootReal) && real[rootReal.size()] == u'/';
}

qint64 millis(qint64 seconds, qint64 nanoseconds) {
    const qint64 micros = seconds * 1'000'000 + nanoseconds / 1000;
    // Rounds down for times before 1970 too: -1 s and 999,500,000 ns make -500 microseconds, which
    // give -1 where plain division would give 0.
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

QString errorText(int error) {
    const QString text = QString::fromLocal8Bit(std::strerror(error)).trimmed();
    return text.isEmpty() ? QStringLiteral("Could not read file") : text;
}

std::optional<QString> realPath(const QString& path) {
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved) return std::nullopt;
    const QString out = QFile::decodeName(resolved);
    std::free(resolved);
    return out;
}

// Returns the real path of the widest grant around the folder, or of the folder itself when no
// grant covers it. Resolving the grant and not the folder matters: if the folder is reached by a
// link that leaves the grant, its real path is then outside the root and list() refuses it.
std::optional<QString> anchoredRoot(const QString& folder, const QStringList& grants) {
    const auto normal = FolderPath::normalize(folder);
    if (!normal) return std::nullopt;
    QString anchor = *normal;
    for (const QString& grant : grants) {
        const auto g = FolderPath::normalize(grant);
        // Compared with the anchor found so far, so of nested grants the outermost stays, whatever
        // their order.
        if (g && !FolderPath::isBlockedRoot(*g) && FolderPath::covers(*g, anchor)) anchor = *g;
    }
    const auto real = realPath(anchor);
    if (!real || FolderPath::isBlockedRoot(*real)) return std::nullopt;
    return real;
}

std::optional<Status> linkStatus(const QString& path, int* error) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Status{};
        if (error) *error = errno;
        return std::nullopt;
    }
    return fromStat(st);
}

std::optional<Status> status(const QString& path, const QString& rootReal, int* error) {
    const QByteArray native = QFile::encodeName(path);
    // Looked at through a descriptor, so what is judged is what is read.
    const int fd = ::open(native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP here comes from the folders on the way, as O_PATH with O_NOFOLLOW opens a link at
        // the end itself.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return Status{};
        if (error) *error = errno;
        return std::nullopt;
    }
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0;
    // Kept at once, because the calls below may change errno.
    const int saved = errno;
    const QString where = fdRealPath(fd);
    ::close(fd);
    if (!read) {
        if (error) *error = saved;
        return std::nullopt;
    }
    // A place outside the root is reported like a missing one.
    if (!rootReal.isEmpty() && !inside(rootReal, where)) return Status{};
    if (!S_ISLNK(st.st_mode)) return fromStat(st);
    // A link: its target's status, unless the target lies outside the walked folder.
    const int target = ::open(native.constData(), O_PATH | O_CLOEXEC);
    if (target < 0) return Status{};
    const bool targetRead = ::fstat(target, &st) == 0;
    const QString real = fdRealPath(target);
    ::close(target);
    if (!targetRead || !inside(rootReal, real)) return Status{};
    Status s = fromStat(st);
    // Size and times are the target's, but a link to a folder is not reported as a directory.
    s.directory = false;
    return s;
}

std::optional<qint64> modifiedOf(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        // 0 stands for a missing folder, none for one whose time could not be read.
        if (errno == ENOENT || errno == ENOTDIR) return 0;
        return std::nullopt;
    }
    return millis(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec));
}

// The result and the error must both be checked: a listing that breaks off midway returns the
// children found so far with the error set. Only the root may itself be a link; below it
// O_NOFOLLOW refuses one.
std::optional<QList<Child>> list(const QString& folder, const QString& rootReal, int* error, bool isRoot) {
    if (error) *error = 0;
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    // O_NOFOLLOW guards only the last name, so links earlier in the path are caught by the real
    // path.
    if (!rootReal.isEmpty() && !inside(rootReal, fdRealPath(fd))) {
        ::close(fd);
        if (error) *error = ELOOP;
        return std::nullopt;
    }
    QList<Child> out;
    // Such folders look empty rather than failed, so walk() passes them by and goes on.
    if (isPseudoFileSystem(fd) || FolderPath::isBlockedRoot(fdRealPath(fd))) {
        ::close(fd);
        return out;
    }
    // On success the stream owns fd and closedir closes it; only a failure leaves it to be closed
    // here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        if (error) *error = errno;
        ::close(fd);
        return std::nullopt;
    }
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    for (;;) {
        // readdir returns null both at the end and on failure; only a cleared errno tells them
        // apart.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0 && error) *error = errno;
            break;
        }
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        Child child;
        child.name = QFile::decodeName(e->d_name);
        child.path = prefix + child.name;
        unsigned char type = e->d_type;
        // Some file systems do not give the type with the name, so it is asked for without
        // following links. Whatever is neither folder nor link is taken as a file.
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        child.directory = type == DT_DIR;
        child.symlink = type == DT_LNK;
        out.append(std::move(child));
    }
    ::closedir(dir);
    return out;
}

std::optional<QByteArray> readRegular(const QString& path, const QString& rootReal, qint64 maxBytes,
                                      int* error) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang; with it the open succeeds
    // and readOpened() turns the pipe down as not regular.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    // A folder on the way swapped for a link after the caller's check leads here somewhere else.
    const QString real = fdRealPath(fd);
    if (real.isEmpty() || !inside(rootReal, real) || FolderPath::isBlockedRoot(real)) {
        if (error) *error = ELOOP;
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    if (!readOpened(fd, maxBytes, bytes, error)) return std::nullopt;
    return bytes;
}

namespace {
QString joined(const QString& folder, QStringView relative) {
    QString out;
    out.reserve(folder.size() + 1 + relative.size());
    out.append(folder);
    if (!folder.endsWith(u'/')) out.append(u'/');
    out.append(relative);
    return out;
}

// Cleared once openat2 answers that it is not there or not allowed.
std::atomic<bool> openat2Works{true};
}  // namespace

FolderReader::FolderReader(const QString& folder, const QString& rootReal)
    : _folder(folder), _rootReal(rootReal) {
    openChecked();
}

// Opens a folder below one already open. When the outer reader has no descriptor, this one gets
// none either, and read() answers ENOENT.
FolderReader::FolderReader(const FolderReader& outer, QStringView relative)
    : _folder(joined(outer._folder, relative)), _rootReal(outer._rootReal) {
    if (outer._fd < 0) return;
    // Below a folder that holds a refused place, each file is asked for by its real path.
    if (outer._askEach || !openat2Works.load(std::memory_order_relaxed)) {
        openChecked();
        return;
    }
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // The kernel then refuses any link on the way and any ".." that would leave the outer folder,
    // so no real path need be looked up.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const int fd = int(::syscall(SYS_openat2, outer._fd, QFile::encodeName(relative.toString()).constData(),
                                 &how, sizeof how));
    if (fd < 0) {
        // These three are taken to mean that openat2 cannot be used at all, so the whole process
        // turns to opening by path. Other errors concern this folder alone and leave the reader
        // closed.
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
            openat2Works.store(false, std::memory_order_relaxed);
            openChecked();
        }
        return;
    }
    _fd = fd;
    // Reached only when the outer folder holds no blocked place, so neither does this one.
    // _folderReal stays unset here, as read() uses it only with _askEach.
    _askEach = false;
}

void FolderReader::openChecked() {
    const int fd = ::open(QFile::encodeName(_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    _folderReal = fdRealPath(fd);
    if (_folderReal.isEmpty() || !inside(_rootReal, _folderReal) || FolderPath::isBlockedRoot(_folderReal)) {
        ::close(fd);
        return;
    }
    _fd = fd;
    _askEach = FolderPath::holdsBlockedPlace(_folderReal);
}

FolderReader::~FolderReader() {
    if (_fd >= 0) ::close(_fd);
}

bool FolderReader::read(QStringView relative, qint64 maxBytes, QByteArray& bytes, int* error) const {
    if (_fd < 0) {
        if (error) *error = ENOENT;
        return false;
    }
    const auto fallback = [&] {
        const QString path = joined(_folder, relative);
        auto read = readRegular(path, _rootReal, maxBytes, error);
        if (!read) return false;
        bytes = std::move(*read);
        return true;
    };
    if (!openat2Works.load(std::memory_order_relaxed)) return fallback();
    if (_askEach && FolderPath::isBlockedRoot(joined(_folderReal, relative))) {
        if (error) *error = ELOOP;
        return false;
    }
    open_how how{};
    how.flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    // The name's bytes without a string made per file: ASCII as it stands, anything else encoded.
    thread_local QByteArray native;
    native.resize(relative.size());
    bool ascii = true;
    for (qsizetype i = 0; i < relative.size() && ascii; ++i) {
        const char16_t c = relative[i].unicode();
        // A zero counts as not ASCII, since it would end the C string early. The loop stops there,
        // and the half-filled buffer is replaced below.
        ascii = c != 0 && c < 0x80;
        native[i] = char(c);
    }
    if (!ascii) native = QFile::encodeName(relative.toString());
    // A single name (no separator, not "." or "..") cannot lead out of the folder, and O_NOFOLLOW
    // refuses it as a link: a plain openat does, without the kernel's check of every scoped walk
    // that the opened file still lies beneath the folder.
    if (!relative.contains(u'/') && relative != u"." && relative != u"..") {
        const int fd = ::openat(_fd, native.constData(), how.flags);
        if (fd < 0) {
            if (error) *error = errno;
            return false;
        }
        return readOpened(fd, maxBytes, bytes, error);
    }
    const int fd = int(::syscall(SYS_openat2, _fd, native.constData(), &how, sizeof how));
    if (fd < 0) {
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG) {
            openat2Works.store(false, std::memory_order_relaxed);
            return fallback();
        }
        if (error) *error = errno;
        return false;
    }
    return readOpened(fd, maxBytes, bytes, error);
}

std::optional<FileIndexEntry> readIndexEntry(const Child& child, const QString& rootReal) {
    const auto path = FolderPath::normalize(child.path);
    if (!path || IndexNames::insideSkipped(*path)) return std::nullopt;
    const QString name = FolderPath::label(*path);
    if (IndexNames::skip(name)) return std::nullopt;
    const auto st = status(*path, rootReal);
    if (!st) return std::nullopt;
    FileIndexEntry entry;
    entry.path = *path;
    entry.name = name;
    // The kind comes from the listing, so a link is entered as a file even if it leads to a
    // folder.
    entry.directory = child.directory;
    entry.extension = child.directory ? QString() : IndexNames::extensionOf(name);
    entry.size = child.directory ? 0 : st->size;
    entry.modified = st->modified;
    return entry;
}

// Visits a folder before its children and those before its next sibling: for a/ holding x, then b,
// the order is a, x, b. False means that a listing failed, possibly after many visits; a visitor
// that returns false ends the walk early with true.
bool walk(const QString& root, const QString& rootReal, const std::function<bool(const Child&)>& visit) {
    struct Level {
        QList<Child> children;
        qsizetype next = 0;
    };
    std::vector<Level> stack;
    int error = 0;
    auto first = list(root, rootReal, &error, true);
    if (!first || error) return false;
    stack.push_back({std::move(*first), 0});
    while (!stack.empty()) {
        // May dangle after the push_back below, so it must not be used past that point.
        Level& top = stack.back();
        if (top.next >= top.children.size()) {
            stack.pop_back();
            continue;
        }
        // Moved out: each child is visited once, and a copy costs its strings' counts.
        const Child child = std::move(top.children[top.next++]);
        if (!visit(child)) return true;
        // Links have directory unset, so they are not entered and cannot form a loop.
        if (child.directory) {
            auto below = list(child.path, rootReal, &error);
            if (!below || error) return false;
            stack.push_back({std::move(*below), 0});
        }
    }
    return true;
}

}  // namespace tovik::rovivod_ai::index_disk
