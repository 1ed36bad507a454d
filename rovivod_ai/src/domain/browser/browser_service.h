// The browser stack as the agent module wires it while the browser driver is not built: the
// security policy as a constant object, and a browser driver that answers every operation with
// "not available". The driver replaces them behind these types.
#pragma once

#include <memory>

namespace tovik::rovivod_ai {

class BrowserSessionManager;

// The constant rule set every browser tool asks; it holds no state.
class BrowserSecurityPolicy {
  public:
    virtual ~BrowserSecurityPolicy() = default;
};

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
