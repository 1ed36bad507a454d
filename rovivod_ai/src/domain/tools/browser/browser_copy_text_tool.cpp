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
        try {
            auto copying = _driver->copyText(agentId, selector.trimmed(), text.trimmed());
            const BrowserCopyTextResult r = co_await copying;
            co_return AgentToolResult::ok(QStringLiteral("Copied ") + QString::number(r.length) +
                                              QStringLiteral(" characters to clipboard on ") + r.url +
                                              QStringLiteral(": ") + quotedText(pageText(r.copiedText)),
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to copy text: ") + e, e,
                             Json{{"selector", json::toStdString(selector)}, {"text", json::toStdString(text)}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserCopyTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserCopyTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
