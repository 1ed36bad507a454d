/*
 * Reads the text of one page element for an agent. The tool takes a selector from the arguments,
 * turns down a blank one before the driver is asked, and otherwise gives answered two lambdas: one
 * that makes the driver call and one that picks the message out of the result.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetElementTextTool final : public BrowserTool {
  public:
    explicit BrowserGetElementTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_element_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::strictString(args, {"selector"});
        if (selector.trimmed().isEmpty())
            co_return failed(
                QStringLiteral("Missing required argument: \"selector\" to retrieve element text."),
                QStringLiteral("selector must not be empty"));
        // The driver gets the trimmed selector while the Json keeps it untrimmed, so a failure can
        // be matched to the argument.
        auto answering = answered<BrowserGetElementTextResult>(
            [this, agentId, selector] { return _driver->getElementText(agentId, selector.trimmed()); },
            [](const BrowserGetElementTextResult& r) { return r.text; },
            QStringLiteral("Failed to retrieve element text: "),
            Json{{"selector", json::toStdString(selector)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetElementTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetElementTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
