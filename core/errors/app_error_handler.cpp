/*
 * Turns a caught exception into a debug line and then passes it to a reporter, if one is
 * installed. Both entry points are noexcept, so a failure in logging or in the reporter is
 * swallowed or logged and cannot end the process. The reporter gets the original exception and
 * trace, whatever was logged.
 */
#include "core/errors/app_error_handler.h"

#include "core/errors/exceptions.h"
#include "core/network/http_engine.h"

#include <QDebug>
#include <QStringList>

#if defined(__GLIBC__) || defined(__APPLE__)
#include <execinfo.h>
#endif

#include <cstdlib>

namespace tovik::core {
namespace {

// Handlers are tried from top to bottom, so the specific types must stay above std::exception.
QString textOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (const Failure& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString withTrace(const QString& text, const QString& trace) {
    return trace.isEmpty() ? text : text + u'\n' + trace;
}

}  // namespace

// Created at first use and empty until then. It is returned by reference, so a reporter is
// installed by assigning to it.
AppErrorHandler::Reporter& AppErrorHandler::externalReporter() {
    static Reporter reporter;
    return reporter;
}

void AppErrorHandler::handle(std::exception_ptr error, const QString& stackTrace) noexcept {
    // Rethrowing a null exception_ptr is undefined, so this must come first.
    if (!error) return;
    try {
        try {
            std::rethrow_exception(error);
        } catch (const HttpFailure& f) {
            // The response may be absent, which logs "null -> null"; a 404 without a status
            // message logs "404 -> null". The trace is left out in this branch.
            const auto& r = f.response();
            qDebug().noquote() << QStringLiteral("Got error : %1 -> %2")
                                      .arg(r ? QString::number(r->statusCode) : QStringLiteral("null"),
                                           r && !r->statusMessage.isNull() ? r->statusMessage
                                                                           : QStringLiteral("null"));
        } catch (...) {
            qDebug().noquote() << withTrace(textOf(error), stackTrace);
        }
    } catch (...) {
        // Logging itself failed (out of memory): nothing more can be said.
    }
    const Reporter& report = externalReporter();
    if (!report) return;
    try {
        report(error, stackTrace);
    } catch (...) {
        try {
            // The trace logged here is that of this handler, not the one passed in with the first
            // error.
            qDebug().noquote() << withTrace(QStringLiteral("Failed to report error to external reporter: ") +
                                                textOf(std::current_exception()),
                                            currentStackTrace());
        } catch (...) {
        }
    }
}

QString AppErrorHandler::currentStackTrace() {
#if defined(__GLIBC__) || defined(__APPLE__)
    void* frames[48];
    const int n = backtrace(frames, 48);
    char** names = backtrace_symbols(frames, n);
    if (!names) return {};
    QStringList lines;
    // Frame 0 is this function and is left out, with numbering still from 0: four frames give #0
    // to #2.
    for (int i = 1; i < n; ++i) lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(names[i]));
    // backtrace_symbols allocates the array and its strings as one block, so a single free
    // releases both.
    std::free(names);
    return lines.join(u'\n');
#else
    return {};
#endif
}

void letMeHandleAllErrors(std::exception_ptr error, const QString& stackTrace) noexcept {
    AppErrorHandler::handle(std::move(error), stackTrace);
}

}  // namespace tovik::core
