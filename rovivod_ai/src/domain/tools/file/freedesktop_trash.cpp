/*
 * Moves items into the trash that belongs to their device and brings regular files back out of the
 * home trash. moveToTrash opens the item's folder under the grants, lets trashFor choose the
 * trash, writes a .trashinfo record and then renames the item into files/. In the other direction,
 * restore relies on findRestorable, which reads those records and accepts an item only when its
 * recorded path lies inside a grant. The order keeps item and record paired: the record is written
 * before the item moves in and removed after the item has left. The disk holds all the state.
 */
#include "rovivod_ai/src/domain/tools/file/freedesktop_trash.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/grants/resolved_folders.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace tovik::rovivod_ai::trash {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// The kernel tests for an existing target and renames in one step, so nothing can appear at the
// target in between. On failure callers read errno, so nothing may disturb it before they do.
bool renameNoReplace(const QString& from, const QString& to) {
    return ::syscall(SYS_renameat2, AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(),
                     RENAME_NOREPLACE) == 0;
}

// Creates the last segment only, so the parent must exist. A folder already there is accepted with
// the mode it has, but a link to a folder is not, because lstat looks at the link itself.
bool makePrivateFolder(const QString& path) {
    if (::mkdir(native(path).constData(), 0700) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The mount point of a path: the highest ancestor on the same device.
QString topDirOf(const QString& path, dev_t device) {
    QString top = path;
    for (;;) {
        const qsizetype slash = top.lastIndexOf(u'/');
        const QString up = slash <= 0 ? QStringLiteral("/") : top.left(slash);
        struct stat st {};
        // With a stick mounted at /media/usb, the path /media/usb/docs climbs to /media/usb and
        // stops there, because /media is on another device. At "/" the parent equals the path,
        // which ends the loop.
        if (up == top || ::stat(native(up).constData(), &st) != 0 || st.st_dev != device) return top;
        top = up;
    }
}

struct Place {
    QString trash;
    QString topDir;  // empty for the home trash, whose info paths are absolute
};

// The trash for an item of the device `device` in the folder that really is `realParent`.
std::optional<Place> trashFor(const QString& realParent, dev_t device) {
    const auto home = homeTrash();
    if (home) {
        const QString homeParent = QFileInfo(*home).absolutePath();
        // The data folder may not exist yet, and its device can only be compared once it does. The
        // home trash is chosen only on the item's own device, since a rename cannot cross devices.
        QDir().mkpath(homeParent);
        struct stat st {};
        if (::stat(native(homeParent).constData(), &st) == 0 && st.st_dev == device) return Place{*home, {}};
    }
    const QString top = topDirOf(realParent, device);
    const QString uid = QString::number(::getuid());
    const QString shared = FolderPath::join(top, QStringLiteral(".Trash"));
    struct stat st {};
    // An administrator's shared trash counts only when it is a real, sticky folder.
    if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString mine = FolderPath::join(shared, uid);
        // When the private folder cannot be made here, the choice falls through to the per-user
        // one. For user 1000 on /media/usb that is /media/usb/.Trash/1000 first, then
        // /media/usb/.Trash-1000.
        if (makePrivateFolder(mine)) return Place{mine, top};
    }
    const QString own = FolderPath::join(top, QStringLiteral(".Trash-") + uid);
    if (makePrivateFolder(own)) return Place{own, top};
    return std::nullopt;
}

// Slashes stay readable and other special bytes are escaped, so "/a b/c" becomes "/a%20b/c". The
// escaped text is pure ASCII, which makes the Latin-1 conversion lossless.
QString encodedPath(const QString& path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// Path= of an info file, decoded and made absolute against the trash's top folder.
// The DeletionDate of a .trashinfo as written, or an empty text.
QString deletionDateOf(const QString& infoFile) {
    QFile f(infoFile);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 65536) return QString();
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        // 13 is the length of "DeletionDate=". The value is not parsed, only cut to 40 characters,
        // so a damaged record cannot yield a long text.
        if (line.startsWith("DeletionDate=")) return QString::fromUtf8(line.mid(13)).left(40);
    }
    return QString();
}

std::optional<QString> originalPathOf(const QString& infoFile, const QString& topDir) {
    QFile f(infoFile);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 65536) return std::nullopt;
    bool inSection = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSection = line == "[Trash Info]";
            continue;
        }
        // Only the first Path= inside the [Trash Info] section counts; the same key under another
        // heading is skipped.
        if (inSection && line.startsWith("Path=")) {
            const QString path = QUrl::fromPercentEncoding(line.mid(5));
            if (path.startsWith(u'/')) return path;
            return FolderPath::join(topDir, path);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> homeTrash() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated as unset. Only the path is worked out here and nothing
    // is created.
    if (data.isEmpty() || !data.startsWith(u'/')) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) return std::nullopt;
        data = home + QStringLiteral("/.local/share");
    }
    return data + QStringLiteral("/Trash");
}

std::optional<QString> moveToTrash(const QString& path, const QStringList& grants) {
    const QString cannot = QStringLiteral("Cannot move that item to the Trash.");
    const auto normal = FolderPath::normalize(path);
    if (!normal) return cannot;
    const qsizetype slash = normal->lastIndexOf(u'/');
    const QString name = normal->mid(slash + 1);
    if (slash < 0 || !contained::isPlainName(name)) return cannot;
    // "/docs/a.txt" splits into the folder "/docs" and the name "a.txt", while "/a" has its slash
    // at 0 and needs "/" spelled out, since the text left of that slash is empty.
    const contained::OpenedFolder folder =
        contained::openFolder(slash == 0 ? QStringLiteral("/") : normal->left(slash), grants, false);
    if (folder.status == contained::Status::escaped) return folder.refusal.value_or(cannot);
    if (folder.status != contained::Status::ok) return cannot;
    if (contained::isRestrictedEntry(folder, name)) return kRestrictedFolder;
    const QByteArray item = native(name);
    struct stat st {};
    // The entry itself is examined, so a link is trashed as a link, and the device found here
    // decides which trash can take it by rename.
    if (::fstatat(folder.fd.get(), item.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return cannot;
    const auto place = trashFor(folder.realPath, st.st_dev);
    if (!place) return cannot;
    QDir().mkpath(place->trash);
    const QString files = place->trash + QStringLiteral("/files"),
                  info = place->trash + QStringLiteral("/info");
    if (!makePrivateFolder(files) || !makePrivateFolder(info)) return cannot;
    const contained::Fd filesFd(::open(native(files).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (filesFd.get() < 0) return cannot;
    const QString recorded =
        place->topDir.isEmpty() ? *normal : FolderPath::relativeChild(place->topDir, *normal);
    const QByteArray body =
        "[Trash Info]\nPath=" + encodedPath(recorded).toUtf8() + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + "\n";
    // The info file claims the name first (O_EXCL), so two trashings never share it, then the item moves.
    for (int n = 1; n < 10000; ++n) {
        // The second try for "a.txt" is "a.txt.2", then "a.txt.3", up to 9999, after which the
        // move is given up.
        const QString candidate = n == 1 ? name : name + u'.' + QString::number(n);
        const QString infoFile = info + u'/' + candidate + QStringLiteral(".trashinfo");
        const int fd =
            ::open(native(infoFile).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return cannot;
        }
        // A short write counts as a failure: the item then stays where it is and the incomplete
        // record is removed.
        const bool written = ::write(fd, body.constData(), size_t(body.size())) == body.size();
        ::close(fd);
        const bool moved =
            written && ::syscall(SYS_renameat2, folder.fd.get(), item.constData(), filesFd.get(),
                                 native(candidate).constData(), RENAME_NOREPLACE) == 0;
        if (!moved) {
            // errno is saved before unlink can overwrite it. EEXIST here means files/ already
            // holds this name without a record, so the next number is tried.
            const int error = errno;
            ::unlink(native(infoFile).constData());
            if (written && error == EEXIST) continue;
            return cannot;
        }
        return std::nullopt;
    }
    return cannot;
}

TrashMatch findRestorable(const QString& target, const QStringList& grantFolders) {
    const QString name = FolderPath::label(target);
    QStringList trashes;
    if (auto home = homeTrash()) trashes.append(*home);
    struct Candidate {
        TrashedFile item;
        bool exact = false;
    };
    QList<Candidate> found;
    for (const QString& trash : trashes) {
        const QString files = trash + QStringLiteral("/files");
        QDir dir(files);
        if (!dir.exists()) continue;
        for (const QString& entry :
             dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString file = files + u'/' + entry;
            struct stat st {};
            if (::lstat(native(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            const QString infoFile = trash + QStringLiteral("/info/") + entry + QStringLiteral(".trashinfo");
            // Without a record of where it came from, an item has no place inside a grant.
            const auto original = originalPathOf(infoFile, QString());
            const auto normal = original ? FolderPath::normalize(*original) : std::nullopt;
            // The recorded name is compared, not the one in files/, because an item stored as
            // "a.txt.2" may have been "a.txt".
            if (!normal || FolderPath::label(*normal) != name) continue;
            bool granted = false;
            for (const QString& grant : grantFolders)
                if (FolderPath::covers(grant, *normal)) granted = true;
            // A blocked place stays out of reach even when a grant covers it.
            if (!granted || FolderPath::isBlockedRoot(*normal)) continue;
            found.append({TrashedFile{file, infoFile, *normal, deletionDateOf(infoFile)}, *normal == target});
        }
    }
    if (found.isEmpty()) return {};
    QList<Candidate> exact;
    for (const auto& c : found)
        if (c.exact) exact.append(c);
    // A single match is taken even if it came from another folder than the target's. Given
    // report.txt from both /d/a and /d/b, the target /d/b/report.txt picks the second, while
    // /d/c/report.txt is ambiguous. So is one path trashed twice, as both are exact.
    const QList<Candidate>& pick = found.size() == 1 ? found : exact;
    if (pick.size() != 1) return {RestoreStatus::ambiguous, {}};
    return {RestoreStatus::restored, pick.front().item};
}

RestoreStatus restore(const QString& target, const QStringList& grantFolders) {
    const TrashMatch match = findRestorable(target, grantFolders);
    // `restored` from findRestorable only means that one item was singled out; nothing has moved
    // yet.
    if (match.status != RestoreStatus::restored) return match.status;
    const TrashedFile& c = match.item;
    if (!renameNoReplace(c.file, target)) {
        if (errno != EXDEV) return RestoreStatus::failed;
        // Across devices: a copy verified by size, then the trashed item goes.
        if (!QFile::copy(c.file, target) || QFileInfo(target).size() != QFileInfo(c.file).size()) {
            QFile::remove(target);
            return RestoreStatus::failed;
        }
        if (!QFile::remove(c.file)) return RestoreStatus::failed;
    }
    // The record goes last, and failing to delete it does not matter to the result because the
    // file is already back.
    QFile::remove(c.info);
    return RestoreStatus::restored;
}

}  // namespace tovik::rovivod_ai::trash
