#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserClearTool final : public BrowserTool {
  public:
    explicit BrowserClearTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_clear"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // No check: an empty target reaches the driver, which takes the page's first text field.
        const QString selector = browser_args::text(args, {"selector"}, QString(), false);
        const QString label = browser_args::text(args, {"label"}, QString(), false);
        try {
            auto clearing = _driver->clear(agentId, label.trimmed(), selector.trimmed());
            const BrowserClearResult r = co_await clearing;
            co_return AgentToolResult::ok(QStringLiteral("Cleared input field ") + quotedText(pageText(r.target)) +
                                              QStringLiteral(" on ") + r.url,
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to clear input field: ") + e, e,
                             Json{{"selector", json::toStdString(selector)}, {"label", json::toStdString(label)}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserClearTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserClearTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
