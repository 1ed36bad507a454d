/*
 * Lists the links of an agent's current page. The message shows at most the first five, while the
 * Json carries the whole result, and a page without links is a success with its own message rather
 * than a failure.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserLinksTool final : public BrowserTool {
  public:
    explicit BrowserLinksTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_links"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto reading = _driver->links(agentId);
            const BrowserLinksResult r = co_await reading;
            // The size is cast to int so that std::min(5, n) below gets two arguments of one type.
            const int n = int(r.links.size());
            if (n == 0) co_return AgentToolResult::ok(QStringLiteral("No links found on ") + r.url, r.toJson());
            QStringList lines;
            for (int i = 0; i < std::min(5, n); ++i)
                lines << QStringLiteral("- ") + quotedText(pageText(r.links[i].text)) + QStringLiteral(": ") + r.links[i].href;
            QString message = QStringLiteral("Found ") + QString::number(n) + QStringLiteral(" links on ") + r.url +
                              QStringLiteral(":\n") + lines.join(u'\n');
            // With 7 links the message has five lines and then "...and 2 more"; with exactly 5
            // this line is left out.
            if (n > 5) message += QStringLiteral("\n...and ") + QString::number(n - 5) + QStringLiteral(" more");
            co_return AgentToolResult::ok(message, r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to extract links: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserLinksTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserLinksTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
