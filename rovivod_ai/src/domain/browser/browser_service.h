// The browser stack as the agent module wires it while the embedded browser is not built: the
// security policy and the runtime manager as constant objects, and a browser driver that answers
// every operation with "not available". The embedded browser replaces them behind these types.
#pragma once

#include <memory>

namespace tovik::rovivod_ai {

class BrowserSessionManager;

// The constant rule set every browser tool asks; it holds no state.
class BrowserSecurityPolicy {
  public:
    virtual ~BrowserSecurityPolicy() = default;
};

// Starts the native browser only when asked; nothing asks it in this build.
class CefRuntimeManager {
  public:
    virtual ~CefRuntimeManager() = default;
    virtual bool isAvailable() const { return false; }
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
