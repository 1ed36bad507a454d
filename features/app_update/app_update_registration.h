#pragma once
// The desktop update as the application's start sees it: the service and its state holder in the
// service locator, the one check of the run, and the layer over every page that shows the dialog.
#include <QCoroTask>

class QWidget;

namespace tovik::app_update {

// Registers the service and the state holder when absent.
void registerAppUpdateDependencies();
// The run's one check (after the first frame); failures are logged.
QCoro::Task<void> runDesktopUpdateCheck();
// `child` inside the layer that shows the update dialog; `child` alone when nothing is registered.
QWidget* makeForceUpdateListener(QWidget* child);

}  // namespace tovik::app_update
