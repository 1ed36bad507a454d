#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserSelectTextTool final : public BrowserTool {
  public:
    explicit BrowserSelectTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_select_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::text(args, {"selector"}, QString(), false);
        const QString text = browser_args::text(args, {"text"}, QString(), false);
        const std::optional<qint64> start = browser_args::number(args, {"start_offset", "startOffset"});
        const std::optional<qint64> end = browser_args::number(args, {"end_offset", "endOffset"});
        try {
            auto selecting = _driver->selectText(agentId, selector.trimmed(), text.trimmed(), start, end);
            const BrowserSelectTextResult r = co_await selecting;
            co_return AgentToolResult::ok(QStringLiteral("Selected ") + quotedText(pageText(r.selectedText)) +
                                              QStringLiteral(" on ") + r.url,
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to select text: ") + e, e,
                             Json{{"selector", json::toStdString(selector)}, {"text", json::toStdString(text)}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserSelectTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserSelectTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
