/*
 * Moves the agent's browser forward in its history and reports the address, title and status it
 * arrived at. The tool takes no arguments, so there is nothing to check or echo, and it handles
 * the driver's exceptions itself instead of going through answered.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserForwardTool final : public BrowserTool {
  public:
    explicit BrowserForwardTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_forward"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto going = _driver->forward(agentId);
            // The forward answer is held in the same type that carries the back result.
            const BrowserBackResult r = co_await going;
            co_return AgentToolResult::ok(QStringLiteral("Navigated forward to ") + r.url + QStringLiteral(" (") +
                                              quotedText(pageText(r.title)) + QStringLiteral(", status: ") +
                                              QString::number(r.status) + u')',
                                          r.toJson());
        } catch (...) {
            // The exception must be fetched inside the handler, where it is still current. Its
            // text serves twice, behind a prefix in the message and bare as the error.
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to navigate forward: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserForwardTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserForwardTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
