#include "core/process/owned_process.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>

namespace tovik::core {
namespace {

struct Tied {
    QList<QPointer<QProcess>> children;
    bool hooked = false;
};

Tied& tied() {
    static Tied t;
    return t;
}

void endTiedChildrenAtExit() {
    endTiedChildren();
}

void hookApplication() {
    Tied& t = tied();
    if (t.hooked) return;
    auto* app = QCoreApplication::instance();
    if (!app) return;
    t.hooked = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { endTiedChildren(); });
    // Tests and early returns never emit aboutToQuit; the application object's end still comes.
    qAddPostRoutine(endTiedChildrenAtExit);
}

}  // namespace

void tieToApplication(QProcess* process) {
    if (!process) return;
    const pid_t parent = ::getpid();
    auto previous = process->childProcessModifier();
    process->setChildProcessModifier([parent, previous] {
        // Between fork and exec: only async-signal-safe calls.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);  // we died before the request took hold
        if (previous) previous();
    });
    Tied& t = tied();
    t.children.removeAll(QPointer<QProcess>());
    t.children.append(process);
    hookApplication();
}

void endTiedChildren(int graceMs) {
    // A copy: a child's end may delete it, and deleting a running QProcess ends it too.
    const QList<QPointer<QProcess>> children = tied().children;
    for (const QPointer<QProcess>& p : children)
        if (p && p->state() != QProcess::NotRunning) p->terminate();
    for (const QPointer<QProcess>& p : children) {
        if (!p || p->state() == QProcess::NotRunning) continue;
        if (!p->waitForFinished(graceMs)) {
            p->kill();
            p->waitForFinished(graceMs);
        }
    }
    tied().children.removeAll(QPointer<QProcess>());
}

QList<qint64> runningTiedChildren() {
    QList<qint64> out;
    for (const QPointer<QProcess>& p : tied().children)
        if (p && p->state() == QProcess::Running) out << p->processId();
    return out;
}

}  // namespace tovik::core
