/*
 * Lets the Firebase start race a single-shot timer. Both settle the same Deferred, and the caller
 * awaits that rather than the start itself, so a start that never ends cannot hold up the critical
 * path.
 */
#include "core/initialise/firebase_core_start.h"

#include "core/network/deferred.h"

#include <QDebug>
#include <QTimer>

namespace tovik::core {

namespace {

struct TimedOut : std::runtime_error {
    TimedOut() : std::runtime_error("TimeoutException: Firebase core did not start in time") {}
};

// Settles `done` with the outcome of the start; the start itself may never end.
QCoro::Task<void> settleWith(std::function<QCoro::Task<void>()> initializeApp, Deferred<bool> done) {
    // The callable is a by-value parameter, so it lives in this coroutine's frame even when the
    // timer ends the wait first.
    try {
        co_await initializeApp();
        done.resolve(true);
    } catch (...) {
        done.reject(std::current_exception());
    }
}

void logFailure(const QString& error) {
    qDebug().noquote()
        << QStringLiteral("Firebase Core Init Error: %1, Stack trace: (not available)").arg(error);
}

}  // namespace

QCoro::Task<void> startFirebaseCoreSafely(FirebaseCoreStart start) {
    try {
        // An empty hasApp counts as "not initialised yet"; an empty initializeApp leaves nothing
        // to start.
        if (start.hasApp && start.hasApp()) co_return;
        if (!start.initializeApp) co_return;
        Deferred<bool> done;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);  // a coarse timer may end the wait 5 % early
        QObject::connect(timer, &QTimer::timeout,
                         [done] { done.reject(std::make_exception_ptr(TimedOut())); });
        timer->start(start.limit);
        // Not awaited: the task runs from this call on, and its outcome arrives through `done`.
        settleWith(start.initializeApp, done);
        try {
            co_await done;
        } catch (...) {
            // The timer has no parent, so both ways out of the wait must release it.
            timer->deleteLater();
            throw;
        }
        timer->deleteLater();
    } catch (const FirebaseCoreError& e) {
        if (e.code() != QLatin1String("duplicate-app"))
            logFailure(QStringLiteral("[%1] %2").arg(e.code(), QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        logFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        logFailure(QStringLiteral("unknown error"));
    }
}

}  // namespace tovik::core
