/*
 * Turns a captured exception into text by rethrowing it, as the pointer itself exposes no message.
 */
#include "platform/async/error_text.h"

namespace tovik {

QString describeError(const std::exception_ptr& error) {
    // Must come first: rethrowing a null pointer is undefined behaviour.
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace tovik
