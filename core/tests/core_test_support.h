#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCoroTask>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

namespace tovik::core::testsupport {

// Runs this test binary again as a child that runs the tests `filter` names, with `variable` set
// to `value`, and kills it once its output holds `word` (what it did before the kill). False when
// it ended or stayed silent for 30 seconds first.
inline bool killChildOnceItSays(const char* variable, const QString& value, const QString& filter,
                                const QByteArray& word) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), value);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!child.waitForStarted()) return false;
    QByteArray out;
    while (!out.contains(word) && child.waitForReadyRead(30000)) out += child.readAllStandardOutput();
    child.kill();
    child.waitForFinished(30000);
    return out.contains(word) && child.exitStatus() == QProcess::CrashExit;
}

// Runs a task to completion on the test's event loop and returns its value or rethrows its
// exception. (QCoro::waitFor does not come back from a task that throws.)
template <typename T>
T run(QCoro::Task<T>&& task) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [](QCoro::Task<T> t, std::optional<T>& v, std::exception_ptr& e,
                      bool& d) -> QCoro::Task<void> {
        try {
            v.emplace(co_await std::move(t));
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto w = wrapper(std::move(task), value, error, done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (error) std::rethrow_exception(error);
    return std::move(*value);
}

inline void run(QCoro::Task<void>&& task) {
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [](QCoro::Task<void> t, std::exception_ptr& e, bool& d) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            e = std::current_exception();
        }
        d = true;
    };
    auto w = wrapper(std::move(task), error, done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (error) std::rethrow_exception(error);
}

// The exception a task ends with; null when it ends well.
template <typename T>
std::exception_ptr failureOf(QCoro::Task<T>&& task) {
    try {
        run(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The exception held by `e` as an E (a copy that lives until the next call), or null.
template <typename E>
const E* as(const std::exception_ptr& e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const E& x) {
        static thread_local std::optional<E> keep;
        keep.emplace(x);
        return &*keep;
    } catch (...) {
    }
    return nullptr;
}

}  // namespace tovik::core::testsupport

#include <QCoreApplication>
#include <QDeadlineTimer>

// Spins the event loop until `cond` holds or the deadline passes (no fixed sleeps).
#define QTRY_VERIFY_WITH_TIMEOUT_LOCAL(cond)                                                            \
    do {                                                                                                \
        QDeadlineTimer deadline_(10000);                                                                \
        while (!(cond) && !deadline_.hasExpired())                                                      \
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50); \
        ASSERT_TRUE(cond);                                                                              \
    } while (0)
