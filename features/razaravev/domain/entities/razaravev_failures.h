#pragma once
// The failures of the two research repositories; their message is shown to the user as it is.
#include "core/errors/exceptions.h"

namespace tovik::razaravev {

class RAzaravevRunFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

class RAzaravevChatHistoryFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

}  // namespace tovik::razaravev
