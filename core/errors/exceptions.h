#pragma once

#include "platform/json/json_fwd.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>

namespace tovik::core {

// The five exceptions that data sources throw. `toString` is the text form that logs show.
class ApiException : public std::exception {
  public:
    explicit ApiException(QString message) : _message(std::move(message)), _what(_message.toStdString()) {}
    const QString& message() const { return _message; }
    const char* what() const noexcept override { return _what.c_str(); }
    virtual QString toString() const = 0;

  private:
    QString _message;
    std::string _what;
};

// The decoded answer body an exception carries is JSON null when there was none; copies share it.
// It is held behind a pointer so that this header, which every data source includes, needs the
// JSON type by name only.
class ServerException : public ApiException {
  public:
    ServerException(QString message, std::optional<int> statusCode = std::nullopt)
        : ApiException(std::move(message)), _status(statusCode) {}
    ServerException(QString message, std::optional<int> statusCode, Json data);
    std::optional<int> statusCode() const { return _status; }
    const Json& data() const;
    QString toString() const override {
        return QStringLiteral("ServerException(statusCode: %1, message: %2)")
            .arg(_status ? QString::number(*_status) : QStringLiteral("null"), message());
    }

  private:
    std::optional<int> _status;
    std::shared_ptr<const Json> _data;
};

class NetworkException : public ApiException {
  public:
    using ApiException::ApiException;
    QString toString() const override {
        return QStringLiteral("NetworkException(message: %1)").arg(message());
    }
};

class CacheException : public ApiException {
  public:
    using ApiException::ApiException;
    QString toString() const override { return QStringLiteral("CacheException(message: %1)").arg(message()); }
};

class UnauthorizedException : public ApiException {
  public:
    UnauthorizedException(QString message) : ApiException(std::move(message)) {}
    UnauthorizedException(QString message, Json data);
    const Json& data() const;
    QString toString() const override {
        return QStringLiteral("UnauthorizedException(message: %1)").arg(message());
    }

  private:
    std::shared_ptr<const Json> _data;
};

class RequestCancelledException : public ApiException {
  public:
    using ApiException::ApiException;
    QString toString() const override {
        return QStringLiteral("RequestCancelledException(message: %1)").arg(message());
    }
};

// What repositories throw to state holders: the user-facing message.
class Failure : public std::exception {
  public:
    explicit Failure(QString message) : _message(std::move(message)), _what(_message.toStdString()) {}
    const QString& message() const { return _message; }
    const char* what() const noexcept override { return _what.c_str(); }

  private:
    QString _message;
    std::string _what;
};

class ServerFailure : public Failure {
  public:
    explicit ServerFailure(QString message, std::optional<int> statusCode = std::nullopt)
        : Failure(std::move(message)), _status(statusCode) {}
    std::optional<int> statusCode() const { return _status; }

  private:
    std::optional<int> _status;
};

class NetworkFailure : public Failure {
  public:
    using Failure::Failure;
};
class CacheFailure : public Failure {
  public:
    using Failure::Failure;
};
class UnauthorizedFailure : public Failure {
  public:
    using Failure::Failure;
};
class RequestCancelledFailure : public Failure {
  public:
    using Failure::Failure;
};

// The rule every repository applies: rethrows the current exception as the matching
// failure. A Failure passes unchanged; anything else is rethrown as it is (repositories
// decide what to do with it).
[[noreturn]] void rethrowAsFailure(std::exception_ptr error);

// True when `error` is a cancelled request, as the exception a data source throws or as the failure
// a repository made of it; false for any other error and for a null pointer.
bool isCancellation(const std::exception_ptr& error);

// The text an error is shown or logged with: an ApiException's toString, any other exception's
// what(), "Unknown error" for anything else, "" for a null pointer.
QString errorText(const std::exception_ptr& error);

// The text meant for people: the message of a Failure or of an ApiException; none for any other
// error and for a null pointer.
std::optional<QString> userMessageOf(const std::exception_ptr& error);

}  // namespace tovik::core
