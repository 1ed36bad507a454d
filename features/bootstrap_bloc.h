#pragma once
// The start-up after the window is set up: base URL, the critical path (storage and the Firebase
// core side by side, the Firebase start given 4 s), the stored user, core's services and the
// feature registrars in their fixed order, the router at "/home"; then, after the first frame,
// the jobs that may run late.

#include "features/storage_failure_notice.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace tovik::app {

struct BootOptions {
    std::function<QCoro::Task<void>()> startStorage;  // none: the default storage start
    // Where the default storage start keeps the data, and the folder a storage failure names; none:
    // the application-support folder.
    QString dataFolder;
    std::optional<StorageFailureNotice> storageFailureNotice;  // none: the platform's
    std::function<QCoro::Task<void>()> firebaseInit;           // none: the flavour's Firebase options
    std::chrono::milliseconds firebaseLimit = std::chrono::seconds(4);
};

QCoro::Task<void> bootstrapBlocApp(BootOptions options = {});
void configureFeatureDependencies();
void startDeferredServices();
// What core's HTTP client runs when the backend rejects the session of an authenticated request.
QCoro::Task<void> sessionRejected();

// The names of the start-up's steps in the order they ran (tests, and the start-up's log).
QStringList& bootTrace();

}  // namespace tovik::app
