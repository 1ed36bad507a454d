/*
 * Turns a tool's path argument into a checked folder or regular file, and reads files only after
 * confirming where they really lead. The two placing functions return a refusal text or a placed
 * path, and RegularFileTool builds both its refusal and its approval targets on one of them.
 * Whole-file reads pass through heldFolder, which ties a folder to its grants, while digestOf
 * judges its own open descriptor against a root the caller supplies. The rest are stateless
 * helpers for entry kinds, names, times, program runs, name matching and the desktop's list of
 * recent files.
 */
#include "rovivod_ai/src/domain/tools/file/folder_tool_support.h"

#include "rovivod_ai/src/domain/grants/folder_path.h"
#include "rovivod_ai/src/domain/index/index_disk.h"
#include "rovivod_ai/src/domain/tools/file/contained_files.h"
#include "rovivod_ai/src/domain/tools/file/file_reading_tools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace tovik::rovivod_ai {

// The first step that refuses ends the chain, so a folder comes back only when nothing refused.
// With `requireArgument` false, a missing path is handed on empty and placePath decides what it
// stands for.
PlacedFolder placeFolder(const DesktopFolderTool& tool, const ToolArguments& arguments, bool mustExist,
                         bool requireArgument) {
    const auto path = DesktopFolderTool::pathArgument(arguments);
    if (!path && requireArgument)
        return {QStringLiteral("Missing required \"path\" argument."), std::nullopt};
    const auto [refused, placed] = tool.placePath(path);
    if (!placed) return {refused, std::nullopt};
    if (auto r = tool.readFolderRefusal(placed, mustExist)) return {r, std::nullopt};
    return {std::nullopt, placed};
}

PlacedRegularFile placeRegularFile(const DesktopFolderTool& tool, const ToolArguments& arguments) {
    const auto [refused, placed] = tool.placePathArgument(arguments);
    if (!placed) return {refused, {}};
    // The parent is judged before the file is looked up, so a path in a refused folder gets the
    // folder's refusal and does not reveal whether the file exists.
    if (auto r = tool.readFolderRefusal(DesktopFolderTool::parentOf(placed), false)) return {r, {}};
    struct stat st {};
    if (::lstat(QFile::encodeName(*placed).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {QStringLiteral("Path is not a file: ") + *placed, {}};
    // The size is a snapshot: the file can still grow before it is read, so a reader has to apply
    // its own limit again.
    return {std::nullopt, placed, qint64(st.st_size)};
}

std::optional<QString> RegularFileTool::refusal(const ToolArguments& arguments) const {
    return placeRegularFile(*this, arguments).refusal;
}

QList<FolderApproval> RegularFileTool::approvalTargets(const ToolArguments& arguments) const {
    const PlacedRegularFile t = placeRegularFile(*this, arguments);
    // A call that will be refused anyway asks for no approval.
    if (t.refusal || !t.path) return {};
    return readOf(parentOf(t.path));
}

std::optional<QByteArray> digestOf(const QString& path, const QString& rootReal,
                                   QCryptographicHash::Algorithm algorithm) {
    // O_NOFOLLOW refuses a link only in the last segment, which is why the descriptor's real path
    // is checked below. O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Judged by where the descriptor leads: a folder on the way may have been swapped since the check.
    struct stat st {};
    const auto real = contained::descriptorPath(fd);
    if (!real || !index_disk::inside(rootReal, *real) || FolderPath::isBlockedRoot(*real) ||
        ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QCryptographicHash hash(algorithm);
    // Reading in pieces of 65536 bytes keeps memory use flat whatever the file's size.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no failure. Any other error drops the partial
        // digest, so a result always covers the file up to its end.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer, n));
    }
    ::close(fd);
    return hash.result();
}

// With a grant on /a/docs, a link /a/docs/out that leads to /etc has the real path /etc, which is
// outside the anchor, so the answer is none.
std::optional<QString> heldFolder(const QString& folder, const QStringList& grants) {
    const auto anchor = index_disk::anchoredRoot(folder, grants);
    const auto real = index_disk::realPath(folder);
    if (!anchor || !real || !index_disk::inside(*anchor, *real) || FolderPath::isBlockedRoot(*real))
        return std::nullopt;
    return real;
}

std::optional<QByteArray> readHeldFile(const QString& path, const QStringList& grants, qint64 maxBytes,
                                       int* error) {
    const auto parent = DesktopFolderTool::parentOf(path);
    const auto rootReal = parent ? heldFolder(*parent, grants) : std::nullopt;
    if (!rootReal) {
        // A path without a parent reports ELOOP too, so the caller cannot tell that case from a
        // folder that is not held.
        if (error) *error = ELOOP;
        return std::nullopt;
    }
    return index_disk::readRegular(path, *rootReal, maxBytes, error);
}

bool isFolderNoFollow(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A link, pipe or socket counts as other. `size` is left untouched when the lookup fails, so the
// caller should initialise it.
EntryKind entryKindOf(const QString& path, qint64* size) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return EntryKind::none;
    if (size) *size = qint64(st.st_size);
    return S_ISREG(st.st_mode) ? EntryKind::file : S_ISDIR(st.st_mode) ? EntryKind::folder : EntryKind::other;
}

QString displayName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || slash == path.size() - 1) return path;
    return path.mid(slash + 1);
}

// Dots in folder names are ignored because only the last segment is searched. "a.tar.gz" gives
// "gz", and a leading dot counts as well, so ".profile" gives "profile".
QString extensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot == name.size() - 1) return {};
    return name.mid(dot + 1).toLower();
}

QString localTimeText(qint64 seconds, qint64 nanoseconds) {
    const qint64 micros = nanoseconds / 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(seconds * 1000 + micros / 1000, Qt::LocalTime);
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // 123456789 ns is 123456 µs: the milliseconds print as ".123" and the remainder 456 is
    // appended, giving ".123456". Padding to three digits matters, since a remainder of 7 must
    // read "007".
    if (micros % 1000 != 0) text += QStringLiteral("%1").arg(micros % 1000, 3, 10, QChar(u'0'));
    return text;
}

std::optional<QString> modifiedTextOf(const QString& path, bool* regular) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    if (regular) *regular = S_ISREG(st.st_mode);
    return localTimeText(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec));
}

// `started` false means the program never launched. `started` true with exit code -1 means it
// crashed or ran out of time, and after a timeout its output is not collected. `timeoutMs` counts
// from the start, as waiting for the launch has its own default limit.
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
    ProgramRun run;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return run;
    run.started = true;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // The killed process is waited for so that it has ended before the QProcess is destroyed.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool matchesSearchFileName(const QString& name, const QString& query) {
    return matchesLoweredQuery(name, query.toLower());
}

// Only the name is lower-cased here, so an upper-case letter left in the query can never match.
bool matchesLoweredQuery(const QString& name, const QString& query) {
    // Letters are compared lower-cased one by one, so a search over many names allocates nothing.
    const auto lower = [](QChar c) { return c.toLower(); };
    if (!query.contains(u'*') && !query.contains(u'?')) {
        if (query.isEmpty()) return true;
        for (qsizetype start = 0; start + query.size() <= name.size(); ++start) {
            qsizetype i = 0;
            while (i < query.size() && lower(name[start + i]) == query[i]) ++i;
            if (i == query.size()) return true;
        }
        return false;
    }
    const auto isBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
    };
    // Greedy match with one back-track point for the last star; linear in practice.
    qsizetype n = 0, q = 0, starQ = -1, starN = -1;
    // "*ab" against "aab": the star first takes nothing, "a" matches, then "b" fails on the second
    // "a". The star then takes one character and matching resumes at index 1, where "ab" fits to
    // the end.
    while (n < name.size()) {
        if (q < query.size() && query[q] == u'?' && !isBreak(name[n])) {
            ++n;
            ++q;
        } else if (q < query.size() && query[q] == u'*') {
            starQ = q++;
            starN = n;
        } else if (q < query.size() && query[q] != u'?' && query[q] == lower(name[n])) {
            ++n;
            ++q;
        } else if (starQ >= 0 && !isBreak(name[starN])) {
            q = starQ + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (q < query.size() && query[q] == u'*') ++q;
    // The pattern must be used up together with the name: trailing stars match nothing, but "a?"
    // fails on "a".
    return q == query.size();
}

QList<UsedFile> recentlyUsedFiles() {
    QString folder = qEnvironmentVariable("XDG_DATA_HOME");
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QFile file(folder + QStringLiteral("/recently-used.xbel"));
    QList<UsedFile> out;
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) return out;
    QXmlStreamReader xml(&file);
    // Malformed XML also ends the loop, and the bookmarks gathered before it are still returned.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"bookmark") continue;
        const auto attributes = xml.attributes();
        const QUrl url(attributes.value(QStringLiteral("href")).toString());
        if (!url.isLocalFile()) continue;
        QString when = attributes.value(QStringLiteral("visited")).toString();
        if (when.isEmpty()) when = attributes.value(QStringLiteral("modified")).toString();
        QDateTime at = QDateTime::fromString(when, Qt::ISODateWithMs);
        if (!at.isValid()) continue;
        out.append({url.toLocalFile(), at.toUTC()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const UsedFile& a, const UsedFile& b) { return a.usedAt > b.usedAt; });
    return out;
}

}  // namespace tovik::rovivod_ai
