#pragma once
// Children the application starts end with it. A child tied to the application is ended when the
// application quits or its object goes, and the kernel sends it SIGTERM should we die without
// cleaning up (a crash, SIGKILL).

#include <QList>

class QProcess;

namespace tovik::core {

// Call before `process->start()`, on a thread that lives as long as the child (the UI thread):
// the kernel's death signal follows the thread that started the child, not the whole process.
// A child modifier already set on the process still runs, after ours.
void tieToApplication(QProcess* process);

// Ends every tied child that is still running: SIGTERM, then SIGKILL for one that has not ended
// within `graceMs`. Runs by itself when the application quits and when its object goes.
void endTiedChildren(int graceMs = 500);

// The process ids of the tied children that are running now.
QList<qint64> runningTiedChildren();

}  // namespace tovik::core
