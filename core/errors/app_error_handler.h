#pragma once
// The last stop for errors that nothing below caught: start-up's coroutine and the deferred jobs
// hand theirs here. It logs them, passes them to an optional reporter, and never throws.
#include <QString>

#include <exception>
#include <functional>

namespace tovik::core {

class AppErrorHandler {
  public:
    using Reporter = std::function<void(std::exception_ptr error, const QString& stackTrace)>;

    // Nothing in the program sets it; a crash reporter would.
    static Reporter& externalReporter();

    static void handle(std::exception_ptr error, const QString& stackTrace) noexcept;

    // The calling thread's stack, one frame per line (empty where the platform gives none).
    static QString currentStackTrace();
};

void letMeHandleAllErrors(std::exception_ptr error, const QString& stackTrace) noexcept;

}  // namespace tovik::core
