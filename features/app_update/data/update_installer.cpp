/*
 * Replaces an installed copy of the application with a signed release archive, in a separate run
 * of the program that waits for the running copy to end. Data goes one way: the archive is opened
 * once, its digests are checked against the signature, the signed fields are compared with the
 * installed release, and the same descriptor is unpacked into a sibling folder that then swaps
 * places with the installation. The two runs share state through marker files in the trees: the
 * new tree names its predecessor, and the new copy reports its start and deletes the old tree. A
 * failed step returns its own status and leaves its reason for the next start.
 */
#include "features/app_update/data/update_installer.h"

#include "core/config/package_info.h"
#include "features/app_update/data/desktop_update_service.h"
#include "features/app_update/data/minisign.h"
#include "features/app_update/data/update_digests.h"
#include "features/app_update/domain/desktop_update_info.h"
#include "platform/dynlib/shared_libraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

namespace tovik::app_update {
namespace {

// A relative path of plain names only.
std::optional<QString> cleanRelative(const QString& raw) {
    // There are three results: nullopt refuses the entry, an empty string means the tree's own
    // root, and otherwise the path comes back cleaned. "./a/b/" gives "a/b", "./" gives the empty
    // string, and "a//b" or "a/../b" gives nullopt.
    QString p = raw;
    while (p.startsWith(QStringLiteral("./"))) p = p.mid(2);
    if (p.endsWith(u'/')) p.chop(1);
    if (p.isEmpty() || p == u".") return QString();
    // A NUL is refused because the system calls would end the name there and act on a different
    // path from the one checked here.
    if (p.startsWith(u'/') || p.contains(QChar(0))) return std::nullopt;
    for (const QString& part : p.split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..") return std::nullopt;
    }
    return p;
}

// A link target that cannot leave the tree: relative and without "..". A lexical count of ".."
// is not enough, since a component before it may itself be a link ("a" -> "." makes "a/.." the
// tree's parent).
bool linkStaysInside(const QString& target) {
    if (target.isEmpty() || target.startsWith(u'/') || target.contains(QChar(0))) return false;
    for (const QString& part : target.split(u'/'))
        if (part == u"..") return false;
    return true;
}

// Splits a signature comment into name=value pairs at single spaces, so a value cannot hold a
// space. The first "=" divides the pair, so "note=a=b" gives "a=b". Words without a name before
// "=" are dropped, and a repeated name keeps its last value.
QHash<QString, QString> signedFields(const QByteArray& comment) {
    QHash<QString, QString> out;
    for (const QByteArray& part : comment.split(' ')) {
        const qsizetype eq = part.indexOf('=');
        if (eq > 0) out.insert(QString::fromUtf8(part.left(eq)), QString::fromUtf8(part.mid(eq + 1)));
    }
    return out;
}

// Signal 0 delivers nothing and only tests that the process exists; EPERM means it does, under
// another user. The check for a positive pid matters because kill() takes 0 and negative numbers
// as process groups.
bool processAlive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Waits for `pid` to end: its pidfd where the kernel has one, else by polling.
bool waitForExit(qint64 pid, int timeoutMs) {
    // No pid means there is nothing to wait for, which counts as ended.
    if (pid <= 0) return true;
#ifdef SYS_pidfd_open
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    // A pidfd becomes readable when its process ends, so poll() returns at that moment and not at
    // the next tick. If the process is already gone the open fails, and the loop below finds it
    // dead on its first test and returns true.
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        ::close(fd);
        return r > 0 || !processAlive(pid);
    }
#endif
    QElapsedTimer t;
    t.start();
    while (processAlive(pid)) {
        if (t.elapsed() > timeoutMs) return false;
        QThread::msleep(50);
    }
    return true;
}

// Swaps the two names in one step, so at no moment is the installation's path missing or half
// filled. Both paths must exist and lie on one file system. Calling it again with the same paths
// undoes the swap, which is how runUpdateMode goes back.
bool exchange(const QString& a, const QString& b) {
    return ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD,
                     QFile::encodeName(b).constData(), 2 /* RENAME_EXCHANGE */) == 0;
}

}  // namespace

namespace {

// Unpacks a tar, plain or packed with gzip or xz, into a folder that must not exist yet. Returns
// nullopt on success and otherwise the reason, after removing what was unpacked. The descriptor
// stays the caller's to close.
std::optional<QString> unpackFromFd(int fd, const QString& into, UnpackLimits limits) {
    // mkdir fails on a folder that is already there, so the removal at the end can only hit a
    // folder made by this call.
    if (!QDir().mkdir(into)) return QStringLiteral("The unpack folder cannot be made.");
    ::chmod(QFile::encodeName(into).constData(), 0755);
    struct archive* a = TOVIK_ARCHIVE(archive_read_new)();
    TOVIK_ARCHIVE(archive_read_support_filter_gzip)(a);
    TOVIK_ARCHIVE(archive_read_support_filter_xz)(a);
    TOVIK_ARCHIVE(archive_read_support_format_tar)(a);
    std::optional<QString> failure;
    // Reading starts at byte 0 wherever an earlier reader of this descriptor left the offset.
    if (::lseek(fd, 0, SEEK_SET) != 0 || TOVIK_ARCHIVE(archive_read_open_fd)(a, fd, 1 << 16) != ARCHIVE_OK) {
        failure = QStringLiteral("The update cannot be opened.");
    } else {
        qint64 entries = 0, total = 0;
        struct archive_entry* e = nullptr;
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (;;) {
            const int r = TOVIK_ARCHIVE(archive_read_next_header)(a, &e);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK) {
                failure = QStringLiteral("The update is damaged.");
                break;
            }
            // The count includes folders, links and the root entry, and the entry that passes the
            // limit is not unpacked: with a limit of 3, the fourth header ends the run.
            if (++entries > limits.maxEntries) {
                failure = QStringLiteral("The update holds too many files.");
                break;
            }
            const auto rel = cleanRelative(QString::fromUtf8(TOVIK_ARCHIVE(archive_entry_pathname)(e)));
            if (!rel) {
                failure = QStringLiteral("The update names a path outside its tree.");
                break;
            }
            // The entry for the root itself, often written "./", needs no work because the folder
            // was made above.
            if (rel->isEmpty()) continue;
            const QString target = into + u'/' + *rel;
            const mode_t type = TOVIK_ARCHIVE(archive_entry_filetype)(e);
            // Tested before the type branches, so a hard link ends the unpacking whatever type the
            // entry carries.
            if (TOVIK_ARCHIVE(archive_entry_hardlink)(e)) {
                failure = QStringLiteral("The update holds a hard link.");
                break;
            }
            if (type == AE_IFDIR) {
                if (!QDir().mkpath(target))
                    failure = QStringLiteral("A folder of the update cannot be made.");
            } else if (type == AE_IFLNK) {
                const QString to = QString::fromUtf8(TOVIK_ARCHIVE(archive_entry_symlink)(e));
                // The target is checked before the link exists because later entries may have
                // paths that run through it, and mkpath and open follow links in the parent
                // folders.
                if (!linkStaysInside(to)) {
                    failure = QStringLiteral("The update holds a link out of its tree.");
                    break;
                }
                QDir().mkpath(QFileInfo(target).absolutePath());
                if (::symlink(QFile::encodeName(to).constData(), QFile::encodeName(target).constData()) != 0)
                    failure = QStringLiteral("A link of the update cannot be made.");
            } else if (type == AE_IFREG) {
                // An archive need not list a folder before the files in it, so the parents are
                // made here as well.
                QDir().mkpath(QFileInfo(target).absolutePath());
                // O_NOFOLLOW and O_EXCL: nothing already there (a link made earlier) is written through.
                const int fd =
                    ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                           (TOVIK_ARCHIVE(archive_entry_perm)(e) & 0111) ? 0755 : 0644);
                // A second entry with the same path also ends here, since O_EXCL refuses an
                // existing name. Of the archive's mode only the execute bits count: 0700 asks for
                // 0755 and 0600 for 0644, both before the umask, and set-user-ID bits are dropped.
                if (fd < 0) {
                    failure = QStringLiteral("A file of the update cannot be written.");
                    break;
                }
                for (;;) {
                    const la_ssize_t n =
                        TOVIK_ARCHIVE(archive_read_data)(a, buffer.data(), size_t(buffer.size()));
                    if (n < 0) {
                        failure = QStringLiteral("The update is damaged.");
                        break;
                    }
                    if (n == 0) break;
                    total += n;
                    // The sum runs over all files of the archive and is tested before the write,
                    // so a small archive that expands enormously stops before it passes the limit
                    // on disk. With a limit of 100000 bytes and 65536 already written, a further
                    // block of 40000 is refused.
                    if (total > limits.maxTotalBytes) {
                        failure = QStringLiteral("The update unpacks to more than it may.");
                        break;
                    }
                    if (::write(fd, buffer.constData(), size_t(n)) != n) {
                        failure = errno == ENOSPC || errno == EDQUOT
                                      ? QStringLiteral("There is not enough disk space for the update.")
                                      : QStringLiteral("A file of the update cannot be written.");
                        break;
                    }
                }
                ::close(fd);
            } else {
                failure = QStringLiteral("The update holds a device or another special file.");
            }
            // The breaks in the data loop leave only that loop, so the file is closed first and
            // the failure then ends the walk here. Folder, link and special file failures that set
            // no break of their own stop here too.
            if (failure) break;
        }
    }
    TOVIK_ARCHIVE(archive_read_free)(a);
    if (failure) QDir(into).removeRecursively();
    return failure;
}

// The archive opened once: every later check and the unpacking read this same file, whatever
// happens to its name meanwhile.
struct OpenArchive {
    // Stays -1 when the open fails, including when the last part of the path is a symbolic link
    // (O_NOFOLLOW). Callers test for this before they use the file.
    int fd = -1;
    explicit OpenArchive(const QString& path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~OpenArchive() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor twice, and by the second time the number could belong
    // to another file.
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;
    // Lets code that takes a path, such as digestFile, read the file already open here even if its
    // name now points elsewhere. Valid only within this process and while the descriptor is open.
    QString procPath() const { return QStringLiteral("/proc/self/fd/%1").arg(fd); }
};

// Returns nullopt when the open file is the signed release for this platform, otherwise the
// reason. `signedOut` is filled only on success, so a caller never sees fields from a comment that
// failed a check.
std::optional<QString> verifyOpen(const OpenArchive& file, const QByteArray& signature,
                                  const QByteArray& publicKey, QHash<QString, QString>* signedOut = nullptr) {
    const auto key = MinisignPublicKey::parse(publicKey);
    if (!key) return QStringLiteral("No release key to check the update with.");
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QStringLiteral("The update cannot be read.");
    qint64 size = 0;
    const auto digests = digestFile(file.procPath(), &size);
    // The number of bytes digested must equal the size seen beforehand, so a file that grew or
    // shrank in between is refused.
    if (!digests || size != qint64(st.st_size)) return QStringLiteral("The update cannot be read.");
    QByteArray comment;
    // The signature is checked over the second digest, without reading the file again. The
    // comment's fields are parsed only after this has passed.
    if (auto why = verifyMinisignPrehashed(digests->second, signature, *key, &comment)) return why;
    const auto fields = signedFields(comment);
    // The comment must name this platform, this SHA-256 and this length. The length is compared as
    // text, so for 500 bytes "length=500" passes while "length=0500" or a missing field does not.
    if (fields.value("platform") != QString::fromLatin1(kUpdatePlatform) ||
        fields.value("sha256").toLower() != digests->first || fields.value("length") != QString::number(size))
        return QStringLiteral("The update is not the release its signature names.");
    if (signedOut) *signedOut = fields;
    return std::nullopt;
}

QString outcomeFile(const QString& install) {
    return install + QStringLiteral("/.tovik-update-outcome");
}

// The copy in `install` started on its own, told why the update did not go in.
void startCopy(const QString& install, const QString& outcome) {
    const QString program = install + QStringLiteral("/tovik");
    // Without an executable there is nothing to start; the reason still waits in the note that
    // failWith wrote before this call.
    if (!QFileInfo(program).isExecutable()) return;
    QProcess copy;
    copy.setProgram(program);
    copy.setWorkingDirectory(install);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // takeUpdateOutcome reads this variable in the started copy and prefers it to the note.
    environment.insert(QStringLiteral("TOVIK_UPDATE_OUTCOME"), outcome);
    copy.setProcessEnvironment(environment);
    copy.startDetached();
}

// Folders an earlier update mode made beside the tree and did not finish with (ended before the
// exchange, or an old tree whose successor never reported its start): only our own names, only
// real folders, never the tree itself.
void sweepLeftovers(const QString& install) {
    const QDir parent(QFileInfo(install).absolutePath());
    static const QString prefix = QStringLiteral(".tovik-update-");
    for (const QFileInfo& fi :
         parent.entryInfoList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // Staging folders are named with a 64-bit number in lower-case hexadecimal, and only such
        // names are removed: ".tovik-update-1f3a" goes, ".tovik-update-old" stays. A change to how
        // runUpdateMode names its folder must be matched here, or leftovers will pile up.
        const QString rest = fi.fileName().mid(prefix.size());
        bool hex = !rest.isEmpty();
        for (const QChar c : rest) hex = hex && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'));
        if (!hex || fi.isSymLink() || fi.absoluteFilePath() == install) continue;
        QDir(fi.absoluteFilePath()).removeRecursively();
    }
}

QByteArray readSignature(const QString& archivePath) {
    QFile sig(archivePath + QStringLiteral(".minisig"));
    // A missing or unreadable signature gives an empty array, which goes on to the verifier. The
    // read stops at 4096 bytes, so a huge file under that name does not fill memory.
    return sig.open(QIODevice::ReadOnly) ? sig.read(4096) : QByteArray();
}

}  // namespace

// Unpacks without looking at any signature; a caller that needs one checked has to do that
// separately.
std::optional<QString> unpackUpdateArchive(const QString& archivePath, const QString& into,
                                           UnpackLimits limits) {
    const OpenArchive file(archivePath);
    if (file.fd < 0) return QStringLiteral("The update cannot be opened.");
    return unpackFromFd(file.fd, into, limits);
}

std::optional<QString> verifySignedTarball(const QString& archivePath, const QByteArray& publicKey) {
    const OpenArchive file(archivePath);
    if (file.fd < 0) return QStringLiteral("The update cannot be opened.");
    return verifyOpen(file, readSignature(archivePath), publicKey);
}

// Runs the whole replacement in a fixed order: wait, verify, unpack beside the installation, swap,
// start the new copy. Until the swap the installed program files stay as they are, so a failure
// before it only has to drop the staging folder. Returns 0 on success or at a requested stop, and
// otherwise a status from 2 to 9 that tells which stage failed.
int runUpdateMode(const UpdateModeOptions& o, QString* error) {
    // Made absolute because the parent folder is derived from it and sweepLeftovers compares it
    // with absolute paths.
    const QString install = QFileInfo(o.installDir).absoluteFilePath();
    // Whatever went wrong, the person is not left without the application: the copy that was
    // there starts again and is told why (a copy still running takes the second start over).
    const auto failWith = [error, &o, &install](int status, const QString& why) {
        if (error) *error = why;
        std::fprintf(stderr, "tovik update: %s\n", qPrintable(why));
        QFile note(outcomeFile(install));
        if (note.open(QIODevice::WriteOnly | QIODevice::Truncate)) note.write(why.toUtf8());
        note.close();
        if (o.relaunch) startCopy(install, why);
        return status;
    };
    // A stop returns 0 and cleans nothing up: after Unpacked the staging folder remains, and after
    // Exchanged the old tree does.
    const auto stopHere = [&o](UpdateStep step) { return o.stopAfter && *o.stopAfter == step; };
    if (!QFileInfo(install + QStringLiteral("/.tovik-install")).isFile())
        return failWith(2, QStringLiteral("The folder is not an installed copy."));
    if (!waitForExit(o.waitForPid, o.exitTimeoutMs))
        return failWith(3, QStringLiteral("The application did not end."));
    // Must come before the new staging folder is made, because that folder's name matches the
    // pattern being swept.
    sweepLeftovers(install);
    if (stopHere(UpdateStep::Waited)) return 0;
    // Checked again, on the one open file that is then unpacked: it may have changed since the
    // application checked it.
    const OpenArchive file(o.archive);
    if (file.fd < 0) return failWith(4, QStringLiteral("The update cannot be opened."));
    QHash<QString, QString> signedRelease;
    if (auto why = verifyOpen(file, readSignature(o.archive),
                              o.publicKey.isEmpty() ? builtInUpdatePublicKey() : o.publicKey, &signedRelease))
        return failWith(4, *why);
    // Started by hand, the mode would otherwise put an older signed release over this one.
    DesktopUpdateInfo signedInfo;
    signedInfo.version = signedRelease.value(QStringLiteral("version"));
    bool buildOk = false;
    const qint64 build = signedRelease.value(QStringLiteral("build")).toLongLong(&buildOk);
    // A missing or non-numeric build leaves the field at its default, and the comparison below
    // then has no signed build to go on.
    if (buildOk) signedInfo.buildNumber = build;
    // The tree being replaced names the release it came from; a tree whose marker names none is
    // this build's.
    const core::PackageInfo running =
        core::PackageInfoReader::installed(install).value_or(core::PackageInfoReader::builtIn());
    // Version and build are taken as a pair from one source. If the options give a version, their
    // build is used even when empty, so a given version is never compared together with the
    // installed tree's build.
    const QString runningVersion = o.runningVersion.isEmpty() ? running.version : o.runningVersion;
    const QString runningBuild = o.runningVersion.isEmpty() ? running.buildNumber : o.runningBuild;
    // A signature proves where a release came from, not that it is recent, so the version is
    // checked separately. A comment without a version is refused too.
    if (signedInfo.version.isEmpty() || !isNewerRelease(signedInfo, runningVersion, runningBuild))
        return failWith(9, QStringLiteral("The update (") + signedInfo.version +
                               QStringLiteral(") is not newer than this copy (") + runningVersion +
                               QStringLiteral("); it was not installed."));
    if (stopHere(UpdateStep::Verified)) return 0;
    const QString parent = QFileInfo(install).absolutePath();
    // A sibling of the installation normally shares its file system, which the exchange needs; a
    // folder under the system's temporary path often would not. The random number keeps the name
    // from meeting an existing one.
    const QString staging = parent + QStringLiteral("/.tovik-update-") +
                            QString::number(QRandomGenerator::global()->generate64(), 16);
    // No removal is needed here because unpackFromFd clears its own folder on failure. The
    // failures after this one have to remove staging themselves.
    if (auto why = unpackFromFd(file.fd, staging, o.limits)) return failWith(5, *why);
    // Checked before the swap because both are needed afterwards: the program to start the copy,
    // and the marker because the next update refuses a folder without it.
    if (!QFileInfo(staging + QStringLiteral("/.tovik-install")).isFile() ||
        !QFileInfo(staging + QStringLiteral("/tovik")).isExecutable()) {
        QDir(staging).removeRecursively();
        return failWith(6, QStringLiteral("The update is not an installable tree."));
    }
    // The new tree names the folder its predecessor will have after the exchange (this one), so
    // a copy started from it removes that folder even when this process ends right after the swap.
    QFile previous(staging + QStringLiteral("/.tovik-previous"));
    // NewOnly fails if the archive brought a file of this name, so the path that the new copy will
    // later delete is written here and not taken from the archive.
    if (!previous.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        previous.write(QFile::encodeName(staging)) < 0) {
        QDir(staging).removeRecursively();
        return failWith(6, QStringLiteral("The update is not an installable tree."));
    }
    // Closed before the exchange so the buffered path is in the file by the time a copy started
    // from the new tree reads it.
    previous.close();
    if (stopHere(UpdateStep::Unpacked)) return 0;
    if (!exchange(staging, install)) {
        // Saved first, since removing the staging folder makes system calls that may overwrite
        // errno.
        const int why = errno;
        QDir(staging).removeRecursively();
        return failWith(
            7, why == EINVAL || why == ENOSYS
                   ? QStringLiteral(
                         "The trees could not be exchanged: this file system cannot swap them in one step.")
                   : QStringLiteral("The trees could not be exchanged."));
    }
    // `install` is the new tree now, `staging` the old one.
    if (stopHere(UpdateStep::Exchanged) || !o.relaunch) return 0;
    qint64 pid = 0;
    const bool started = QProcess::startDetached(install + QStringLiteral("/tovik"), {}, install, &pid);
    QElapsedTimer t;
    t.start();
    const QString startedMarker = install + QStringLiteral("/.tovik-started");
    // The wait ends at whichever comes first: the marker that finishInstalledUpdate writes, the
    // time limit, or the end of the new process. A program that crashes at once is therefore
    // noticed within about 100 ms and not after the full timeout.
    while (started && !QFileInfo::exists(startedMarker) && t.elapsed() < o.startTimeoutMs &&
           processAlive(pid))
        QThread::msleep(100);
    // Started, or still starting after the wait: it keeps the new tree and removes the old one.
    if (started && (QFileInfo::exists(startedMarker) || processAlive(pid))) return 0;
    // The new copy did not start: the old tree goes back, and starts (failWith starts it).
    if (exchange(staging, install)) QDir(staging).removeRecursively();
    // Comes after the swap back because failWith writes its note and starts the program under
    // `install`, which has to name the old tree again by then.
    return failWith(8, QStringLiteral("The updated copy did not start; the previous one is back."));
}

int runUpdateModeFromArguments(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--update-mode"));
    // The flag and three values after it are needed: with the flag at index 1 the list must hold
    // at least 5 entries. The values are the archive, the pid to wait for and the installation
    // folder, in that order.
    if (at < 0 || arguments.size() < at + 4) return 2;
    UpdateModeOptions o;
    o.archive = arguments[at + 1];
    o.waitForPid = arguments[at + 2].toLongLong();
    o.installDir = arguments[at + 3];
    return runUpdateMode(o);
}

// Hands over the reason for a failed update once: the variable is unset and the note deleted as
// they are read, so the next start does not report it again. Returns nullopt when neither holds
// any text, and cuts the text to 1000 characters.
std::optional<QString> takeUpdateOutcome(const QString& installDir) {
    QString told = qEnvironmentVariable("TOVIK_UPDATE_OUTCOME");
    // Also keeps processes started later from inheriting an old reason.
    qunsetenv("TOVIK_UPDATE_OUTCOME");
    QFile note(outcomeFile(installDir));
    if (note.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromUtf8(note.read(4096)).trimmed();
        if (told.isEmpty()) told = stored;
        note.close();
        note.remove();
    }
    if (told.trimmed().isEmpty()) return std::nullopt;
    return told.trimmed().left(1000);
}

// Called in the new copy, this completes the swap from its side. Without a .tovik-previous file it
// does nothing, so an ordinary start costs one lookup.
void finishInstalledUpdate(const QString& installDir) {
    QFile previous(installDir + QStringLiteral("/.tovik-previous"));
    if (!previous.exists()) return;
    QFile started(installDir + QStringLiteral("/.tovik-started"));
    // Written before the old tree is deleted, since runUpdateMode is waiting for this file with a
    // time limit and a large tree can take long to remove.
    if (started.open(QIODevice::WriteOnly | QIODevice::Truncate)) started.write("started");
    started.close();
    QString old;
    if (previous.open(QIODevice::ReadOnly)) old = QFile::decodeName(previous.readAll().trimmed());
    previous.close();
    // Only the sibling the update mode made is ever removed.
    const QFileInfo oldInfo(old);
    // The path came from a file, so it must be a real folder beside the installation with the
    // staging prefix. For /opt/tovik, "/opt/.tovik-update-1f3a" qualifies, while "/opt/data" or an
    // empty path is left alone.
    if (oldInfo.absolutePath() == QFileInfo(QFileInfo(installDir).absoluteFilePath()).absolutePath() &&
        oldInfo.fileName().startsWith(QStringLiteral(".tovik-update-")) && oldInfo.isDir() &&
        !oldInfo.isSymLink())
        QDir(old).removeRecursively();
    // Removed last: if the process ends during the deletion, the file is still there and the next
    // start tries again.
    QFile::remove(previous.fileName());
}

}  // namespace tovik::app_update
