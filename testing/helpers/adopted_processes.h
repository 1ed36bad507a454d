#pragma once
// Catching processes that outlive the process that started them: a test makes itself the
// "subreaper" of its descendants, so that a grandchild left behind by a child that ended is
// reparented to the test instead of to init, where the test can see it, reap it and end it.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QThread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace tovik::test {

// Whether the process has ended: no longer there, or a zombie waiting to be reaped.
inline bool processGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] == 'Z';
}

inline bool adoptOrphans() {
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

// The running children of `parent` but `except`, with their command lines; exited children of this
// process are reaped on the way.
inline QList<std::pair<qint64, QString>> childrenOf(qint64 parent, const QList<qint64>& except = {}) {
    QList<std::pair<qint64, QString>> out;
    const qint64 self = ::getpid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || except.contains(pid)) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0) continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 2 || fields[1].toLongLong() != parent) continue;
        if (fields[0] == "Z") {
            if (parent == self) ::waitpid(pid_t(pid), nullptr, WNOHANG);
            continue;
        }
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        cmd.open(QIODevice::ReadOnly);
        out.append({pid, QString::fromLocal8Bit(cmd.readAll().replace('\0', ' ')).trimmed()});
    }
    return out;
}

// The processes this one adopted (its children but `except`, the ones the test started itself).
inline QList<std::pair<qint64, QString>> adoptedProcesses(const QList<qint64>& except = {}) {
    return childrenOf(::getpid(), except);
}

// Waits (up to a generous deadline that only guards against a hang) until no adopted process is
// left; kills and reaps whatever is left then, so that the test leaves nothing behind either way.
// Returns the command lines of what was left.
inline QStringList waitForNoAdoptedProcesses(const QList<qint64>& except = {}, int deadlineMs = 10000) {
    QDeadlineTimer deadline(deadlineMs);
    QList<std::pair<qint64, QString>> left = adoptedProcesses(except);
    while (!left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        left = adoptedProcesses(except);
    }
    QStringList names;
    for (const auto& [pid, cmd] : left) {
        names << cmd;
        ::kill(pid_t(pid), SIGKILL);
        ::waitpid(pid_t(pid), nullptr, 0);
    }
    return names;
}

}  // namespace tovik::test
