/*
 * Answers with the address of an agent's current page. The message is the bare address with no
 * words around it, so a caller can use it as it stands, and the Json carries the whole result. An
 * exception becomes a failed result whose error is the plain error text.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetUrlTool final : public BrowserTool {
  public:
    explicit BrowserGetUrlTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_url"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto reading = _driver->getUrl(agentId);
            const BrowserGetUrlResult r = co_await reading;
            co_return AgentToolResult::ok(r.url, r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to get current page URL: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetUrlTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetUrlTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
