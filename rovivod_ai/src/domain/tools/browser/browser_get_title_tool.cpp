/*
 * Answers with the title of an agent's current page, passed through pageText for the message and
 * kept in the result's Json. The driver call sits inside the try block together with the await, so
 * an exception from either one becomes a failed result.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetTitleTool final : public BrowserTool {
  public:
    explicit BrowserGetTitleTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_title"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto reading = _driver->getTitle(agentId);
            const BrowserGetTitleResult r = co_await reading;
            co_return AgentToolResult::ok(pageText(r.title), r.toJson());
        } catch (...) {
            // The exception is read here because std::current_exception refers to it only while it
            // is being handled.
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to retrieve page title: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetTitleTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetTitleTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
