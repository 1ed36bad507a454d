#pragma once
// The text form of an error a spaces state holder caught: an API exception's own form (with
// status code and message for a server error), else the exception's text.
#include <QString>

#include <exception>

namespace tovik::space {

QString errorText(const std::exception_ptr& error);
// The message alone for a ServerException, else errorText.
QString serverMessageOrText(const std::exception_ptr& error);

}  // namespace tovik::space
