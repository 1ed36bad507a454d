/*
 * Scrolls the agent's page up or down: execute settles the direction first, and a good one goes
 * through answered to the driver and into the success text, the failure prefix and the echo.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserScrollTool final : public BrowserTool {
  public:
    explicit BrowserScrollTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_scroll"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // The fallback stands in for an absent or null argument, not for an empty string. " UP "
        // becomes "up", while "" stays empty and is refused below.
        const QString direction =
            browser_args::text(args, {"direction"}, QStringLiteral("down"), false).toLower().trimmed();
        if (direction != QLatin1String("up") && direction != QLatin1String("down")) {
            const QString message = QStringLiteral("Direction must be \"up\" or \"down\".");
            // One sentence serves both as the message and as the "error" entry of the data.
            co_return failed(message, message);
        }
        auto answering = answered<BrowserScrollResult>(
            [this, agentId, direction] { return _driver->scroll(agentId, direction); },
            [direction](const BrowserScrollResult& r) {
                return QStringLiteral("Scrolled ") + direction + QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to scroll ") + direction + QStringLiteral(": "),
            Json{{"direction", json::toStdString(direction)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserScrollTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserScrollTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
