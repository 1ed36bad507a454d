/*
 * Reports which tab is active for the agent, with its title, address and the number of open tabs.
 * It ignores the tool arguments, awaits the driver once and turns an exception from that call into
 * a failed result.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetActiveTabTool final : public BrowserTool {
  public:
    explicit BrowserGetActiveTabTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_active_tab"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto reading = _driver->getActiveTab(agentId);
            const BrowserActiveTabResult r = co_await reading;
            // Tab index 1 with three tabs open gives "Active tab is [1] ", the quoted title, the
            // address in brackets and "[3 tabs open]". The full result goes along as JSON.
            co_return AgentToolResult::ok(QStringLiteral("Active tab is [") + QString::number(r.tabIndex) + QStringLiteral("] ") +
                                              quotedText(pageText(r.title)) + QStringLiteral(" (") + r.url + QStringLiteral(") [") +
                                              QString::number(r.totalTabs) + QStringLiteral(" tabs open]"),
                                          r.toJson());
        } catch (...) {
            // Valid inside the handler alone, where the exception is still the current one.
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to get active tab: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetActiveTabTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetActiveTabTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
