// The few API client types that domain and presentation code name (a request's cancellation),
// apart from the client itself, so that they see neither the HTTP engine nor the JSON header.
#pragma once

#include "core/network/cancel_token.h"

#include <QString>
#include <memory>

namespace tovik::core {

// A cancellation handle: every request made with it stops when it is cancelled. Single use.
class RequestCancel {
  public:
    RequestCancel() : _token(std::make_shared<CancelToken>()) {}
    void cancel(const QString& reason = {}) { _token->cancel(reason); }
    bool isCancelled() const { return _token->isCancelled(); }
    const std::shared_ptr<CancelToken>& token() const { return _token; }

  private:
    std::shared_ptr<CancelToken> _token;
};

}  // namespace tovik::core
