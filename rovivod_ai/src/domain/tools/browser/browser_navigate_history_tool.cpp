/*
 * Moves an agent's browser through its history by a number of entries and reports the page it
 * lands on. The count is read under several argument names, narrowed for the driver, and sent
 * through answered, which gets the call, the message builder and the Json to go with it.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserNavigateHistoryTool final : public BrowserTool {
  public:
    explicit BrowserNavigateHistoryTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_navigate_history"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const qint64 delta =
            browser_args::number(args, {"delta", "steps", "step", "offset", "entry_index"}, -1);
        // A co_await apart from the call: GCC keeps no initializer-list temporaries across it.
        auto answering = answered<BrowserNavigationHistoryResult>(
            [this, agentId, delta] {
                // Clamping comes before the cast, so 3000000000 reaches the driver as 2147483647
                // instead of wrapping to a negative step. The message and the Json keep the number
                // as it was asked for.
                return _driver->navigateHistory(agentId, int(std::clamp<qint64>(delta, INT_MIN, INT_MAX)));
            },
            [delta](const BrowserNavigationHistoryResult& r) -> QString {
                return QStringLiteral("Navigated history (") + QString::number(delta) +
                       QStringLiteral("): Now at ") + r.url + QStringLiteral(" (") +
                       quotedText(pageText(r.title)) + QStringLiteral(", status: ") +
                       QString::number(r.status) + u')';
            },
            QStringLiteral("Failed to navigate history: "), Json{{"delta", delta}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserNavigateHistoryTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserNavigateHistoryTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
