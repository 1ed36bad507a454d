/*
 * Connects the update feature to the application's start. The start-up check and the dialog
 * listener both register the dependencies first, so either may run before the other, and both take
 * the same cubit from the locator: the check drives it and the listener is built around it. The
 * update mode uses neither the locator nor the cubit and hands its arguments straight to the
 * installer code.
 */
#include "features/app_update/app_update_registration.h"

#include "features/app_update/data/desktop_update_service.h"
#include "features/app_update/data/update_installer.h"
#include "features/app_update/presentation/desktop_update_cubit.h"
#include "features/app_update/presentation/desktop_update_dialog.h"
#include "platform/locator/service_locator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

namespace tovik::app_update {

void registerAppUpdateDependencies() {
    // An entry that is already registered stays, so repeated calls are harmless and a service put
    // in earlier is the one the cubit receives.
    if (!locator().isRegistered<IDesktopUpdateService>())
        locator().registerLazySingleton<IDesktopUpdateService>(
            [] { return std::make_shared<DesktopUpdateService>(); });
    if (!locator().isRegistered<DesktopOfflineUpdateCubit>())
        locator().registerLazySingleton<DesktopOfflineUpdateCubit>([] {
            return std::make_shared<DesktopOfflineUpdateCubit>(locator().get<IDesktopUpdateService>());
        });
}

QCoro::Task<void> runDesktopUpdateCheck() {
    try {
        // A copy started by the update mode removes the tree it replaced.
        finishInstalledUpdate(QCoreApplication::applicationDirPath());
        // What an update mode that did not install its release left to say.
        const std::optional<QString> outcome = takeUpdateOutcome(QCoreApplication::applicationDirPath());
        registerAppUpdateDependencies();
        auto cubit = locator().get<DesktopOfflineUpdateCubit>();
        co_await cubit->checkForUpdate();
        // Said only after the check has ended; if the check throws, the outcome is not reported.
        if (outcome) cubit->reportEarlierInstall(*outcome);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("DesktopOfflineUpdateCubit Init Error: ") +
                                  QString::fromUtf8(e.what()) + QStringLiteral(", Stack trace: (none)");
    }
}

int runAppUpdateMode(const QStringList& arguments) {
    return runUpdateModeFromArguments(arguments);
}

QWidget* makeForceUpdateListener(QWidget* child) {
    registerAppUpdateDependencies();
    return makeDesktopOfflineUpdateListener(child, locator().get<DesktopOfflineUpdateCubit>());
}

}  // namespace tovik::app_update
