/*
 * Waits for a navigation in the agent's browser and reports where it ended, how long it took and
 * its status. Only the agent and the timeout reach the driver. Its record decides between ok and
 * failure, and an error thrown by the call becomes a failure that repeats the `url` argument.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserWaitForNavigationTool final : public BrowserTool {
  public:
    explicit BrowserWaitForNavigationTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_wait_for_navigation"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // The operation takes no address: `url` stands only in the failure data.
        const QString url = browser_args::text(args, {"url"}, QString(), false);
        // Without a timeout argument the driver is given 0. `timeoutMs` counts only when
        // `timeout_ms` is absent or null.
        const qint64 timeout = browser_args::number(args, {"timeout_ms", "timeoutMs"}, 0);
        auto waiting = reported<BrowserWaitForNavigationResult>(
            [this, agentId, timeout] {
                // Values outside the int range stop at its ends, so a huge timeout does not wrap
                // round to a negative or small one.
                return _driver->waitForNavigation(agentId,
                                                  int(std::clamp<qint64>(timeout, INT_MIN, INT_MAX)));
            },
            [](const BrowserWaitForNavigationResult& r) {
                // `timedOut` is the failing case here, the reverse of the `found` flag of the
                // element waits. The status is worded only for a completed navigation.
                AgentToolResult result =
                    r.timedOut ? AgentToolResult::failure(QStringLiteral("Navigation timed out after ") +
                                                          QString::number(r.elapsedMs) +
                                                          QStringLiteral("ms on ") + r.url)
                               : AgentToolResult::ok(QStringLiteral("Navigation completed in ") +
                                                     QString::number(r.elapsedMs) + QStringLiteral("ms to ") +
                                                     r.url + QStringLiteral(" (status: ") +
                                                     QString::number(r.status) + u')');
                // The whole record becomes the data, so the status is not lost to the message when
                // the wait times out, if the record holds it.
                result.data = r.toJson();
                return result;
            },
            QStringLiteral("Failed to wait for navigation: "), Json{{"url", json::toStdString(url)}});
        co_return co_await waiting;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserWaitForNavigationTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserWaitForNavigationTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
