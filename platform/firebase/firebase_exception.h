#pragma once

#include <QString>

#include <exception>
#include <string>

namespace tovik::firebase {

// An error of a Firebase service: a code in the platform's kebab-case form ("duplicate-app",
// "account-exists-with-different-credential", "invalid-credential", ...), a readable message and,
// for account conflicts, the e-mail concerned.
class FirebaseException : public std::exception {
  public:
    FirebaseException(QString plugin, QString code, QString message, QString email = {})
        : _plugin(std::move(plugin)),
          _code(std::move(code)),
          _message(std::move(message)),
          _email(std::move(email)),
          _what(QStringLiteral("[%1/%2] %3").arg(_plugin, _code, _message).toStdString()) {}

    // "core" or "auth".
    const QString& plugin() const { return _plugin; }
    const QString& code() const { return _code; }
    const QString& message() const { return _message; }
    const QString& email() const { return _email; }
    const char* what() const noexcept override { return _what.c_str(); }

  private:
    QString _plugin, _code, _message, _email;
    std::string _what;
};

}  // namespace tovik::firebase
