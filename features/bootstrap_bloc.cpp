/*
 * Assembles the application's start-up and the work that follows the first frame. bootstrapBlocApp
 * hands the storage, service and router steps to AppInitialiser, then awaits its critical path
 * with the user-loading callback and a Firebase start beside it. startDeferredServices leaves the
 * update check and housekeeping until after the first frame. Stages append to one process-wide
 * trace, from which the order of a run can be read. Once services are configured, sessionRejected
 * is the way back to the login page.
 */
#include "features/bootstrap_bloc.h"

#include "core/config/app_info.h"
#include "core/config/general_cubit.h"
#include "core/di/configure_dependencies.h"
#include "core/errors/app_error_handler.h"
#include "core/initialise/app_initialiser.h"
#include "core/initialise/firebase_core_start.h"
#include "core/network/api_url.h"
#include "core/routes/app_router.h"
#include "core/storage/bootstrap_storage.h"
#include "core/user/user_provider.h"
#include "features/answer/public/answer_video_cache.h"
#include "features/app_update/app_update_registration.h"
#include "features/auth/auth_registration.h"
#include "features/feature_startup.h"
#include "features/flavors/flavors.h"
#include "features/routes/feature_routes.h"
#include "features/share_registration.h"
#include "platform/firebase/firebase_app.h"
#include "platform/locator/service_locator.h"
#include "sidebar/sidebar_registration.h"

#include <QDebug>

namespace tovik::app {
namespace {

void trace(const QString& step) {
    bootTrace().append(step);
}

// A registrar of a feature that is not in this build yet: it registers nothing.
core::FeatureRegistrar absent(const char* name) {
    return [name] { trace(QStringLiteral("registrar:") + QString::fromLatin1(name)); };
}

// Captures the pointer and not the text, so the name must outlive the registrar, as a string
// literal does. The trace comes before the call, so a registrar that throws is still the last one
// named.
core::FeatureRegistrar named(const char* name, std::function<void()> registrar) {
    return [name, registrar] {
        trace(QStringLiteral("registrar:") + QString::fromLatin1(name));
        registrar();
    };
}

// Turns Firebase's own exception into the core error type, keeping code and message. Other
// exceptions pass through unchanged.
QCoro::Task<void> defaultFirebaseInit() {
    try {
        co_await firebase::FirebaseApp::initializeApp(F::firebaseMacOS());
    } catch (const firebase::FirebaseException& e) {
        throw core::FirebaseCoreError(e.code(), e.message());
    }
}

QCoro::Task<void> updateJob() {
    try {
        // An unregistered cubit is passed over without an error. A failed version read is only
        // logged, and the update check below still runs.
        if (locator().isRegistered<core::GeneralCubit>())
            co_await locator().get<core::GeneralCubit>()->getAppVersion();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("DesktopOfflineUpdateCubit Init Error: ") +
                                  QString::fromUtf8(e.what()) + QStringLiteral(", Stack trace: (none)");
    }
    // The run's one update check, after the version is known.
    co_await app_update::runDesktopUpdateCheck();
    trace(QStringLiteral("deferred:update"));
}

QCoro::Task<void> housekeepingJob() {
    trace(QStringLiteral("deferred:housekeeping"));
    // Each step is guarded on its own: one failing does not hold back the others.
    try {
        answer::AnswerVideoCache::clearEarlierRuns();  // not waited for
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Video cache clear error: ") + QString::fromUtf8(e.what());
    }
    try {
        co_await core::AppInfo::init();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("AppInfo init error: ") + QString::fromUtf8(e.what()) +
                                  QStringLiteral(", Stack trace: ") +
                                  core::AppErrorHandler::currentStackTrace();
    }
    // Reached even if both steps above threw a std::exception, since each one ends in the log.
    auth::refreshAccountInBackground();
}

}  // namespace

// The list is created on first use and returned by reference, so callers share and can change the
// same steps. Nothing here empties it between two starts in one process.
QStringList& bootTrace() {
    static QStringList steps;
    return steps;
}

// Before a router exists this does nothing at all, not even the logout. Otherwise the logout is
// awaited first, so the login page opens for a user who is already signed out.
QCoro::Task<void> sessionRejected() {
    if (!core::AppRouter::router()) co_return;
    co_await core::UserProvider::onLogout();
    trace(QStringLiteral("session-rejected"));
    if (core::AppRouter::rootNavigatorKey()->isMounted() || core::AppRouter::router())
        core::AppRouter::router()->go(QStringLiteral("/login"));
}

void configureFeatureDependencies() {
    // Each feature's registrars, as its feature.txt ranks them.
    std::vector<core::FeatureRegistrar> registrars;
    // Keeps the order of the hooks. One without a function still gets an entry that leaves its
    // name in the trace.
    for (const FeatureRegistrarHook& hook : featureRegistrars())
        registrars.push_back(hook.run ? named(hook.name, hook.run) : absent(hook.name));
    core::configureDependencies(core::ApiUrl::baseUrl(), registrars, [] { return sessionRejected(); });
}

QCoro::Task<void> bootstrapBlocApp(BootOptions options) {
    // Must come before the service step runs, because configureFeatureDependencies reads the base
    // URL back from ApiUrl.
    core::ApiUrl::setBaseUrl(core::EnvConfig::baseUrl());
    core::AppInitialiser::Steps steps;
    auto storage = options.startStorage;
    const QString folder = options.dataFolder.isEmpty() ? core::defaultDataFolder() : options.dataFolder;
    auto notice = options.storageFailureNotice;
    // A coroutine lambda's captures live in the lambda object and not in the coroutine's frame, so
    // that object must stay alive until the task ends. It is therefore moved into the steps given
    // to AppInitialiser, and it holds copies of the options.
    steps.startStorage = [storage, folder, notice]() -> QCoro::Task<void> {
        trace(QString::fromLatin1("storage:start"));
        try {
            if (storage)
                co_await storage();
            else {
                // Not left to the defaulted argument: GCC 12 destroys an aggregate made inside a
                // co_await expression twice.
                core::StorageOptions defaults;
                defaults.dataFolder = folder;
                co_await core::bootstrapStorage(std::move(defaults));
            }
        } catch (const std::exception& e) {
            // Nothing can run without the stores (a full disk, a folder that cannot be written):
            // the person is told and the run ends; the start-up stops here without its root view.
            trace(QString::fromLatin1("storage:failed"));
            reportStorageFailure(folder, QString::fromUtf8(e.what()),
                                 notice ? *notice : defaultStorageFailureNotice());
            throw;
        }
        trace(QString::fromLatin1("storage:end"));
    };
    steps.registerServices = [] {
        registerFeatureServices();
        configureFeatureDependencies();
        registerShareServices();
    };
    // Pages and the shell are registered before the router is initialised, and the trace comes
    // last because it reads the new router's location.
    steps.buildRouter = [] {
        // The route table's own pages and the shell route's frame, apart from the features' registrars.
        registerFeatureRoutes();
        sidebar::registerSidebarShell();
        routes::initializeAppRouter();
        trace(QString::fromLatin1("router:") + core::AppRouter::router()->location());
    };
    core::AppInitialiser::setSteps(std::move(steps));
    // A start supplied in the options replaces the default one; it then runs under the same time
    // limit.
    auto init =
        options.firebaseInit ? options.firebaseInit : std::function<QCoro::Task<void>()>(defaultFirebaseInit);
    const auto limit = options.firebaseLimit;
    // The user is loaded before the trace asks whether someone is signed in. The vendor sign-out
    // hook is set to a task that does nothing.
    std::function<void()> ready = [] {
        core::UserProvider::onSignOutVendor = []() -> QCoro::Task<void> { co_return; };
        core::UserProvider::loadUser();
        trace(core::UserProvider::isLoggedIn() ? QString::fromLatin1("user:signed-in")
                                               : QString::fromLatin1("user:signed-out"));
    };
    std::vector<core::AppInitialiser::Initialiser> parallel;
    parallel.push_back([init, limit]() -> QCoro::Task<void> {
        trace(QString::fromLatin1("firebase:start"));
        // Built as a named local and then moved, like the storage options above, so that no
        // aggregate is made inside the co_await expression.
        core::FirebaseCoreStart start{[] { return firebase::FirebaseApp::hasApps(); }, init, limit};
        co_await core::startFirebaseCoreSafely(std::move(start));
        trace(QString::fromLatin1("firebase:end"));
    });
    co_await core::AppInitialiser::bootCriticalPath(std::move(ready), std::move(parallel));
}

// Neither job is awaited. A QCoro task starts at once and runs to its first suspension, so
// housekeeping begins as soon as the update job first waits, and its trace entry can come before
// "deferred:update".
void startDeferredServices() {
    core::AppInitialiser::runDeferredPostFrame([]() -> QCoro::Task<void> {
        trace(QString::fromLatin1("first-frame"));
        updateJob();
        housekeepingJob();
        co_return;
    });
}

}  // namespace tovik::app
