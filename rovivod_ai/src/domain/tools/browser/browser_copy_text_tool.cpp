/*
 * Asks the browser service to copy text on the agent's page and reports how many characters were
 * copied, from which address, and the text itself. The arguments are read and passed on without a
 * check for a missing target, and answered turns the driver's result or failure into the tool
 * result.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserCopyTextTool final : public BrowserTool {
  public:
    explicit BrowserCopyTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_copy_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::text(args, {"selector"}, QString(), false);
        const QString text = browser_args::text(args, {"text"}, QString(), false);
        // A co_await apart from the call: GCC keeps no initializer-list temporaries across it.
        auto answering = answered<BrowserCopyTextResult>(
            [this, agentId, selector, text] {
                // Both values are trimmed only for the driver; the failure echo below keeps them
                // as they were read. When both are empty the call is still made, and the driver
                // decides what that means.
                return _driver->copyText(agentId, selector.trimmed(), text.trimmed());
            },
            [](const BrowserCopyTextResult& r) -> QString {
                return QStringLiteral("Copied ") + QString::number(r.length) +
                       QStringLiteral(" characters to clipboard on ") + r.url + QStringLiteral(": ") +
                       quotedText(pageText(r.copiedText));
            },
            QStringLiteral("Failed to copy text: "),
            Json{{"selector", json::toStdString(selector)}, {"text", json::toStdString(text)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserCopyTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserCopyTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
