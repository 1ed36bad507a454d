#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserNavigateHistoryTool final : public BrowserTool {
  public:
    explicit BrowserNavigateHistoryTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_navigate_history"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const qint64 delta = browser_args::number(args, {"delta", "steps", "step", "offset", "entry_index"}, -1);
        try {
            auto moving = _driver->navigateHistory(agentId, int(std::clamp<qint64>(delta, INT_MIN, INT_MAX)));
            const BrowserNavigationHistoryResult r = co_await moving;
            co_return AgentToolResult::ok(QStringLiteral("Navigated history (") + QString::number(delta) +
                                              QStringLiteral("): Now at ") + r.url + QStringLiteral(" (") +
                                              quotedText(pageText(r.title)) + QStringLiteral(", status: ") +
                                              QString::number(r.status) + u')',
                                          r.toJson());
        } catch (...) {
            const QString e = browserErrorText(std::current_exception());
            co_return failed(QStringLiteral("Failed to navigate history: ") + e, e, Json{{"delta", delta}});
        }
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserNavigateHistoryTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserNavigateHistoryTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
