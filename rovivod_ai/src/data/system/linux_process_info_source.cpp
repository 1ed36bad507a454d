/*
 * Reads processes from a proc tree and turns them into entries, singly, as a whole table or by
 * name. The public tasks copy the root path into a lambda and do the file work on the global
 * thread pool. One parser serves all of them, and its path flag decides whether the executable
 * link is reported. Processes may exit at any moment during a scan, so a failed read drops that
 * process or leaves a field unset and does not fail the call.
 */
#include "rovivod_ai/src/data/system/linux_process_info_source.h"

#include "platform/async/pool_task.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/data/system/proc_fields.h"

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <algorithm>

namespace tovik::rovivod_ai {
namespace {

// Far above any real stat or status file; a larger one is not what it claims to be.
constexpr qint64 kStatCap = 4096;
constexpr qint64 kStatusCap = 16384;

// Gives empty bytes when the file cannot be opened, as when the process has exited; the stat
// parser then finds no parentheses and reports no process.
QByteArray readCapped(const QString& path, qint64 cap) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(cap);
}

std::optional<QString> stateName(char state) {
    switch (state) {
        case 'R':
            return QStringLiteral("running");
        case 'S':
        // Uninterruptible waits (D) are reported together with ordinary sleep (S). A letter not
        // listed leaves the status unset.
        case 'D':
            return QStringLiteral("sleeping");
        case 'T':
        case 't':
            return QStringLiteral("stopped");
        case 'Z':
            return QStringLiteral("zombie");
        case 'I':
            return QStringLiteral("idle");
        default:
            return std::nullopt;
    }
}

// The suffixes are removed in this order, once each: "Foo.app.exe" becomes "foo", but
// "foo.exe.app" becomes "foo.exe".
QString normalName(const QString& name) {
    QString n = text::trim(name).toLower();
    if (n.endsWith(u".exe")) n.chop(4);
    if (n.endsWith(u".app")) n.chop(4);
    return n;
}

}  // namespace

std::optional<RunningProcessEntry> LinuxProcessInfoSource::readProcess(const QString& procRoot, qint64 pid,
                                                                       bool withPath) {
    if (pid <= 0) return std::nullopt;
    const QString base = procRoot + u'/' + QString::number(pid);
    const QByteArray stat = readCapped(base + QStringLiteral("/stat"), kStatCap);
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses, so the last ')' ends it.
    const qsizetype open = stat.indexOf('(');
    // For "42 (a) b) S 1" the first '(' is at 3 and the last ')' at 8, so the name is "a) b" and
    // the rest splits into "S" and "1", the state and the parent pid.
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open) return std::nullopt;
    RunningProcessEntry entry;
    entry.pid = pid;
    entry.name = text::trim(QString::fromUtf8(stat.mid(open + 1, close - open - 1)));
    const QList<QByteArray> fields = stat.mid(close + 1).trimmed().split(' ');
    if (!fields.isEmpty() && !fields[0].isEmpty()) entry.status = stateName(fields[0][0]);
    if (fields.size() > 1) {
        bool ok = false;
        const qint64 ppid = fields[1].toLongLong(&ok);
        if (ok) entry.parentPid = ppid;
    }
    // The entry is already usable at this point; an unreadable status file only leaves memory and
    // thread figures unset. Kernel threads have no Vm lines, so their memory stays unset as well.
    const QByteArray status = readCapped(base + QStringLiteral("/status"), kStatusCap);
    for (const QByteArray& line : status.split('\n')) {
        if (auto v = procKibField(line, "VmRSS:")) entry.memoryBytes = v;
        if (auto v = procKibField(line, "VmSize:")) entry.virtualMemoryBytes = v;
        if (line.startsWith("Threads:")) {
            bool ok = false;
            const qint64 n = line.mid(8).trimmed().toLongLong(&ok);
            if (ok) entry.threads = n;
        }
        if (line.startsWith("Name:") && entry.name.isEmpty())
            entry.name = text::trim(QString::fromUtf8(line.mid(5)));
    }
    // Table scans ask for no path, so they follow the link only when both files gave no name.
    if (withPath || entry.name.isEmpty()) {
        // The target is empty when the link cannot be read, for instance for another user's
        // process, and the path then stays unset.
        const QString target = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
        if (!target.isEmpty()) {
            if (withPath) entry.executablePath = target;
            if (entry.name.isEmpty()) entry.name = target.mid(target.lastIndexOf(u'/') + 1);
        }
    }
    // Callers can rely on a name that is not empty, such as "pid-42".
    if (entry.name.isEmpty()) entry.name = QStringLiteral("pid-") + QString::number(pid);
    return entry;
}

QList<RunningProcessEntry> LinuxProcessInfoSource::readAll(const QString& procRoot) {
    QList<qint64> pids;
    for (const QString& name : QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The proc root also holds folders such as "sys" and "bus", which fail the number
        // conversion.
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid > 0) pids.append(pid);
    }
    // The folder listing is in text order, where "10" comes before "9".
    std::sort(pids.begin(), pids.end());
    QList<RunningProcessEntry> out;
    for (qint64 pid : pids)
        if (auto entry = readProcess(procRoot, pid, false)) out.append(*entry);
    return out;
}

QList<RunningProcessEntry> LinuxProcessInfoSource::matchProcessesByName(
    const QList<RunningProcessEntry>& entries, const QString& query) {
    const QString q = normalName(query);
    // Every name contains the empty string, so without this check a query such as ".exe", which
    // normalizes to nothing, would match all processes.
    if (q.isEmpty()) return {};
    QList<RunningProcessEntry> exact, partial;
    for (const RunningProcessEntry& entry : entries) {
        const QString n = normalName(entry.name);
        if (n == q)
            exact.append(entry);
        else if (n.contains(q))
            partial.append(entry);
    }
    // One exact match hides all partial ones: "bash" finds "bash" and leaves out "bash-helper".
    QList<RunningProcessEntry> out = exact.isEmpty() ? partial : exact;
    std::stable_sort(out.begin(), out.end(), [](const RunningProcessEntry& a, const RunningProcessEntry& b) {
        // Unknown memory counts as zero and sorts behind the known larger figures; the pid settles
        // ties, so the order is repeatable.
        const qint64 ma = a.memoryBytes.value_or(0), mb = b.memoryBytes.value_or(0);
        if (ma != mb) return ma > mb;
        return a.pid < b.pid;
    });
    return out;
}

QCoro::Task<QList<RunningProcessEntry>> LinuxProcessInfoSource::list() {
    auto future = onPool(*QThreadPool::globalInstance(), [root = _procRoot] { return readAll(root); });
    co_return co_await future;
}

QCoro::Task<std::optional<RunningProcessEntry>> LinuxProcessInfoSource::findByPid(qint64 pid) {
    if (pid <= 0) co_return std::nullopt;
    auto future = onPool(*QThreadPool::globalInstance(),
                         [root = _procRoot, pid] { return readProcess(root, pid, true); });
    co_return co_await future;
}

QCoro::Task<QList<RunningProcessEntry>> LinuxProcessInfoSource::findByName(QString name) {
    const QString query = text::trim(name);
    if (query.isEmpty()) co_return {};
    auto future = onPool(*QThreadPool::globalInstance(), [root = _procRoot, query] {
        // The scan runs without paths, and only the ten best matches are read a second time to get
        // theirs.
        QList<RunningProcessEntry> matches = matchProcessesByName(readAll(root), query).mid(0, 10);
        for (RunningProcessEntry& entry : matches)
            if (auto full = readProcess(root, entry.pid, true)) entry = *full;
        return matches;
    });
    co_return co_await future;
}

}  // namespace tovik::rovivod_ai
