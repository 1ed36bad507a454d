/*
 * Selects text on the agent's page, by selector, text and optional offsets, and answers with what
 * was selected, wrapped as untrusted page content; execute passes the arguments to the driver
 * through answered.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserSelectTextTool final : public BrowserTool {
  public:
    explicit BrowserSelectTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_select_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // Kept untrimmed so that the echo below repeats the argument as it was given; trimming
        // waits until the driver call.
        const QString selector = browser_args::text(args, {"selector"}, QString(), false);
        const QString text = browser_args::text(args, {"text"}, QString(), false);
        // Read without a fallback, so a missing offset stays distinct from an offset of 0. Of the
        // two spellings, the first that is present and not null wins.
        const std::optional<qint64> start = browser_args::number(args, {"start_offset", "startOffset"});
        const std::optional<qint64> end = browser_args::number(args, {"end_offset", "endOffset"});
        // A co_await apart from the call: GCC keeps no initializer-list temporaries across it.
        auto answering = answered<BrowserSelectTextResult>(
            [this, agentId, selector, text, start, end] {
                return _driver->selectText(agentId, selector.trimmed(), text.trimmed(), start, end);
            },
            [](const BrowserSelectTextResult& r) -> QString {
                return QStringLiteral("Selected ") +
                       pageBlock(quotedText(r.selectedText), QStringLiteral("selected_text"), r.url) +
                       QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to select text: "),
            Json{{"selector", json::toStdString(selector)}, {"text", json::toStdString(text)}}, true);
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserSelectTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserSelectTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
