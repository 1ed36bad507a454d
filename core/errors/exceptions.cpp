#include "core/errors/exceptions.h"

namespace tovik::core {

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
        throw CacheFailure(QStringLiteral("No cached response found"));
    } catch (const ServerException& e) {
        throw ServerFailure(e.message(), e.statusCode());
    }
}

}  // namespace tovik::core
