#pragma once
// The one failure of the stock assistant's repository: a user-facing message.
#include "core/errors/exceptions.h"

namespace tovik::gpt_stock {

class GptStockFailure : public core::Failure {
  public:
    using core::Failure::Failure;
};

}  // namespace tovik::gpt_stock
