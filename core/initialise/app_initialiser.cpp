/*
 * Runs the start-up sequence from steps the shell stored earlier through setSteps, which must
 * therefore come before bootCriticalPath. Deferred jobs go to PostFrame instead and report to
 * nobody.
 */
#include "core/initialise/app_initialiser.h"

#include "core/di/app_bloc_observer.h"
#include "core/initialise/post_frame.h"
#include "core/storage/bootstrap_storage.h"

#include <exception>

namespace tovik::core {

namespace {

AppInitialiser::Steps& steps() {
    static AppInitialiser::Steps s;
    return s;
}

// Takes the job by value: the coroutine frame keeps the callable and its captures alive after the
// PostFrame callback that held them is gone.
QCoro::Task<void> runJob(AppInitialiser::Initialiser job) {
    co_await job();
}

}  // namespace

void AppInitialiser::setSteps(Steps s) {
    steps() = std::move(s);
}

void AppInitialiser::bootSynchronous() {
    installAppBlocObserver();
}

QCoro::Task<void> AppInitialiser::bootCriticalPath(std::function<void()> onCoreReady,
                                                   std::vector<Initialiser> parallel) {
    // A copy, so a setSteps call during the awaits below cannot change this run.
    const Steps s = steps();
    // Tasks start when called, so these run side by side from here on.
    std::vector<QCoro::Task<void>> running;
    running.push_back(s.startStorage ? s.startStorage() : bootstrapStorage());
    for (const Initialiser& init : parallel) running.push_back(init());

    std::exception_ptr failure;
    for (QCoro::Task<void>& task : running) {
        try {
            co_await std::move(task);
        } catch (...) {
            // The first failure in list order is kept, not the first in time: storage, at index 0,
            // wins over any other.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);

    if (onCoreReady) onCoreReady();
    if (s.registerServices) s.registerServices();
    if (s.buildRouter) s.buildRouter();
}

void AppInitialiser::runDeferredPostFrame(Initialiser job) {
    PostFrame::add([job = std::move(job)] {
        if (job) runJob(job);  // not awaited by anyone: the job catches its own failures
    });
}

}  // namespace tovik::core
