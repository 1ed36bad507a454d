#pragma once

#include <QString>
#include <exception>

namespace tovik {

// The message of an error carried as std::exception_ptr: what() of a std::exception,
// "Unknown error" for anything else, "" for a null pointer.
QString describeError(const std::exception_ptr& error);

}  // namespace tovik
