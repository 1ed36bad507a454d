// The browser stack as the agent module wires it while the browser driver is not built: a browser
// driver that answers every operation with "not available". The driver replaces it behind this type.
#pragma once

#include "rovivod_ai/src/domain/browser/services/browser_security_policy.h"

#include <memory>

namespace tovik::rovivod_ai {

class BrowserSessionManager;

// The operations the browser tools call.
class BrowserService {
  public:
    virtual ~BrowserService() = default;
    virtual bool isAvailable() const = 0;
};

struct BrowserDriverFactory {
    static std::shared_ptr<BrowserService> create(std::shared_ptr<BrowserSecurityPolicy> policy,
                                                  std::shared_ptr<BrowserSessionManager> sessions);
};

}  // namespace tovik::rovivod_ai
