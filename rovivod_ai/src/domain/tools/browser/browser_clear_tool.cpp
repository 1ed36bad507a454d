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
        // A co_await apart from the call: GCC keeps no initializer-list temporaries across it.
        auto answering = answered<BrowserClearResult>(
            [this, agentId, label, selector] {
                return _driver->clear(agentId, label.trimmed(), selector.trimmed());
            },
            [](const BrowserClearResult& r) -> QString {
                return QStringLiteral("Cleared input field ") + quotedText(pageText(r.target)) +
                       QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to clear input field: "),
            Json{{"selector", json::toStdString(selector)}, {"label", json::toStdString(label)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserClearTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserClearTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
