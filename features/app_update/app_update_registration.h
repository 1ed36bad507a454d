#pragma once
// The desktop update as the application's start sees it: the service and its state holder in the
// service locator, the one check of the run, and the layer over every page that shows the dialog.
#include <QCoroTask>

class QWidget;
#include <QStringList>

namespace tovik::app_update {

// Registers the service and the state holder when absent.
void registerAppUpdateDependencies();
// The run's one check (after the first frame); failures are logged.
QCoro::Task<void> runDesktopUpdateCheck();
// The update mode ("--update-mode <archive> <pid> <install dir>"): replaces the installed tree
// with the verified update and starts it; the process status.
int runAppUpdateMode(const QStringList& arguments);

// `child` inside the layer that shows the update dialog; `child` alone when nothing is registered.
QWidget* makeForceUpdateListener(QWidget* child);

}  // namespace tovik::app_update
