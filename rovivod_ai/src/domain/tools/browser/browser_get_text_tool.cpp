/*
 * Gives an agent the text of its current page, as a short preview in the message and as the whole
 * result in the Json. Exceptions from the driver call or the await end in a failed result.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetTextTool final : public BrowserTool {
  public:
    explicit BrowserGetTextTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_text"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto reading = _driver->getText(agentId);
            const BrowserGetTextResult r = co_await reading;
            // A text of 301 characters is cut to 300 plus "...", while one of exactly 300 is shown
            // whole. The count in the head is taken from r.text, so it tells the full length and
            // not that of the preview.
            const QString preview = r.text.size() > 300 ? r.text.left(300) + QStringLiteral("...") : r.text;
            // The page gives at most 16,000 characters; the message names that limit.
            const QString head = r.truncated ? QStringLiteral("Page Text (truncated at 16,000 chars):\n")
                                             : QStringLiteral("Page Text (") + QString::number(r.text.size()) +
                                                   QStringLiteral(" chars):\n");
            co_return AgentToolResult::ok(head + preview, r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to read page text: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetTextTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetTextTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
