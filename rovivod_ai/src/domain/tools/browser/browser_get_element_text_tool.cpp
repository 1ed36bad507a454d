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
            co_return failed(QStringLiteral("Missing required argument: \"selector\" to retrieve element text."),
                             QStringLiteral("selector must not be empty"));
        try {
            auto reading = _driver->getElementText(agentId, selector.trimmed());
            const BrowserGetElementTextResult r = co_await reading;
            co_return AgentToolResult::ok(r.text, r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to retrieve element text: ") + e, e,
                             Json{{"selector", json::toStdString(selector)}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetElementTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetElementTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
