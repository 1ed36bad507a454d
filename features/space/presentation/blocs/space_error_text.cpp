/*
 * Turns a caught error into text, looking at the exception's type where a server error has words
 * of its own.
 */
#include "features/space/presentation/blocs/space_error_text.h"

#include "core/errors/exceptions.h"

namespace tovik::space {

QString errorText(const std::exception_ptr& error) {
    return core::errorText(error);
}

QString serverMessageOrText(const std::exception_ptr& error) {
    try {
        // Rethrowing gives access to the type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const core::ServerException& e) {
        return e.message();
    } catch (...) {
        return errorText(error);
    }
}

}  // namespace tovik::space
