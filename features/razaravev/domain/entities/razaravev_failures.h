#pragma once
// The failures of the two research repositories; their message is shown to the user as it is.
#include "core/errors/exceptions.h"

#include <exception>

namespace tovik::razaravev {

class RAzaravevRunFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

class RAzaravevChatHistoryFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

// A failure's text for the log and the failure line: an API error's own text, else its description.
QString errorText(const std::exception_ptr& e);

}  // namespace tovik::razaravev
