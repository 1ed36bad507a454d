/*
 * Reports the title, address, ready state and viewport size of an agent's current page. The
 * driver's answer becomes a one-line message plus the full result as Json, and an exception from
 * the call or the await becomes a failed result instead of leaving the coroutine.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserGetPageInfoTool final : public BrowserTool {
  public:
    explicit BrowserGetPageInfoTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_get_page_info"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments, QString agentId, QString) override {
        try {
            auto reading = _driver->getPageInfo(agentId);
            const BrowserGetPageInfoResult r = co_await reading;
            // A 1280 by 720 page ends in "viewport: 1280x720]". The title goes through pageText
            // and quotedText, while the address and ready state are inserted as they come.
            co_return AgentToolResult::ok(QStringLiteral("Page Info: ") + quotedText(pageText(r.title)) + QStringLiteral(" (") +
                                              r.url + QStringLiteral(") [ready_state: ") + r.readyState +
                                              QStringLiteral(", viewport: ") + QString::number(r.width) + u'x' +
                                              QString::number(r.height) + u']',
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to retrieve page info: ") + e, e);
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserGetPageInfoTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserGetPageInfoTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
