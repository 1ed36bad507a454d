/*
 * Maps the exceptions of data sources to the failures shown to state holders, and answers
 * questions about an error held as an exception_ptr. Each of the four functions rethrows the
 * pointer inside its own try block, since catching is how the type behind it is learned. Clause
 * order matters where a base class stands among them: ApiException has to come before
 * std::exception.
 */
#include "core/errors/exceptions.h"

#include "platform/json/json.h"

namespace tovik::core {

namespace {

// The static null outlives every call, so the returned reference stays valid when no body was
// given.
const Json& bodyOrNull(const std::shared_ptr<const Json>& body) {
    static const Json null;
    return body ? *body : null;
}

}  // namespace

ServerException::ServerException(QString message, std::optional<int> statusCode, Json data)
    : ApiException(std::move(message)),
      _status(statusCode),
      _data(std::make_shared<const Json>(std::move(data))) {}

const Json& ServerException::data() const {
    return bodyOrNull(_data);
}

UnauthorizedException::UnauthorizedException(QString message, Json data)
    : ApiException(std::move(message)), _data(std::make_shared<const Json>(std::move(data))) {}

const Json& UnauthorizedException::data() const {
    return bodyOrNull(_data);
}

// `error` must not be null: there is no test for it here, unlike in the three functions below.
void rethrowAsFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure&) {
        throw;
    } catch (const UnauthorizedException& e) {
        throw UnauthorizedFailure(e.message());
    } catch (const RequestCancelledException& e) {
        throw RequestCancelledFailure(e.message());
    } catch (const NetworkException& e) {
        throw NetworkFailure(e.message());
    } catch (const CacheException&) {
        // The exception's own message is dropped for a fixed text, while the other clauses carry
        // theirs over.
        throw CacheFailure(QStringLiteral("No cached response found"));
    } catch (const ServerException& e) {
        throw ServerFailure(e.message(), e.statusCode());
    }
}

bool isCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const RequestCancelledException&) {
        return true;
    } catch (const RequestCancelledFailure&) {
        return true;
    } catch (...) {
    }
    return false;
}

QString errorText(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        // what() is read as UTF-8, which is what toStdString() produced for the classes of this
        // header.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

std::optional<QString> userMessageOf(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const Failure& f) {
        return f.message();
    } catch (const ApiException& e) {
        return e.message();
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace tovik::core
