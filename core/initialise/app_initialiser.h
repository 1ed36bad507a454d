#pragma once
// What core does inside the start-up that the shell drives:
//
//     AppInitialiser::bootSynchronous();                 // first: the state-holder observer
//     AppInitialiser::setSteps({.registerServices = _configureFeatureDependencies,
//                               .buildRouter = initializeAppRouter});
//     co_await AppInitialiser::bootCriticalPath(onCoreReady, {initFirebaseCoreSafe});
//     ... show the root view ...
//     AppInitialiser::runDeferredPostFrame(job);        // each job after the first frame
//
// The critical path starts the storage and the parallel initialisers side by side, waits for
// all of them (a failure is raised after all have finished and stops the rest), then calls
// onCoreReady, registerServices and buildRouter in that order.

#include <QCoroTask>
#include <functional>
#include <vector>

namespace tovik::core {

class AppInitialiser {
  public:
    using Initialiser = std::function<QCoro::Task<void>()>;

    struct Steps {
        Initialiser startStorage;                // empty: bootstrapStorage() with its defaults
        std::function<void()> registerServices;  // the shell's, which calls configureDependencies
        std::function<void()> buildRouter;       // the shell's, which calls AppRouter::initialize
    };
    static void setSteps(Steps steps);

    static void bootSynchronous();
    static QCoro::Task<void> bootCriticalPath(std::function<void()> onCoreReady,
                                              std::vector<Initialiser> parallel);
    // Runs `job` after the end of the next frame; returns at once. The job's failures are its own.
    static void runDeferredPostFrame(Initialiser job);
};

}  // namespace tovik::core
