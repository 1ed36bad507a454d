/*
 * Turns a caught failure into the text the tools report and brings a requested wait time into its
 * allowed range.
 */
#include "rovivod_ai/src/domain/browser/browser_service.h"

#include "platform/async/error_text.h"
#include "rovivod_ai/src/domain/browser/browser_errors.h"

#include <algorithm>

namespace tovik::rovivod_ai {

QString browserErrorText(const std::exception_ptr& error) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const BrowserStateError& e) {
        return QStringLiteral("Bad state: ") + e.message();
    } catch (...) {
    }
    return describeError(error);
}

std::chrono::milliseconds browserWaitLimit(qint64 timeoutMs) {
    // The default is chosen before clamping: 0 gives 10000, 100 gives 500 and 60000 gives 30000.
    const qint64 given = timeoutMs <= 0 ? 10000 : timeoutMs;
    return std::chrono::milliseconds(std::clamp<qint64>(given, 500, 30000));
}

}  // namespace tovik::rovivod_ai
