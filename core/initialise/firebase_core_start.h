#pragma once
// The Firebase start of the critical path, as the shell passes it among the parallel
// initialisers. It never fails: "duplicate-app" is ignored, any other failure and the time-out
// (4 seconds unless told) are logged as "Firebase Core Init Error: <error>, Stack trace: ..."
// and start-up goes on.
//
//     AppInitialiser::bootCriticalPath(onCoreReady, {[] {
//         return startFirebaseCoreSafely({.hasApp = ..., .initializeApp = ...});
//     }});

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace tovik::core {

// A failure of the Firebase layer with its code ("duplicate-app", ...).
class FirebaseCoreError : public std::runtime_error {
  public:
    FirebaseCoreError(QString code, const QString& message)
        : std::runtime_error(message.toStdString()), _code(std::move(code)) {}
    const QString& code() const { return _code; }

  private:
    QString _code;
};

struct FirebaseCoreStart {
    std::function<bool()> hasApp;                      // true: already initialised, nothing to do
    std::function<QCoro::Task<void>()> initializeApp;  // with the flavour's options
    std::chrono::milliseconds limit = std::chrono::seconds(4);
};

QCoro::Task<void> startFirebaseCoreSafely(FirebaseCoreStart start);

}  // namespace tovik::core
