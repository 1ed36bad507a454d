/*
 * Sends the agent's page one step back through the shared browser service and turns the outcome
 * into a tool result. Success gives the new address, title and status as one line plus the result
 * as JSON; an exception from the driver becomes a failed result and does not leave the coroutine.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserBackTool final : public BrowserTool {
  public:
    explicit BrowserBackTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_back"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto going = _driver->back(agentId);
            const BrowserBackResult r = co_await going;
            co_return AgentToolResult::ok(QStringLiteral("Navigated back to ") + r.url + QStringLiteral(" (") +
                                              quotedText(pageText(r.title)) + QStringLiteral(", status: ") +
                                              QString::number(r.status) + u')',
                                          r.toJson());
        } catch (...) {
            // The exception is turned into text inside the handler, where std::current_exception
            // still refers to it. The text is used twice, once behind the lead and once bare.
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to navigate back: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserBackTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserBackTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
