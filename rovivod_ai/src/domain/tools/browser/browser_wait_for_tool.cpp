/*
 * Waits for a general condition, made of a state with a text, a selector or both, and reports
 * whether it was met in time. Each argument has one key, and the state goes to the driver as
 * given. The driver's `found` flag picks the ok or failed wording, and the record is the data
 * either way.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserWaitForTool final : public BrowserTool {
  public:
    explicit BrowserWaitForTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_wait_for"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // These reads stand outside the try of `reported`, so an error they throw leaves through
        // this coroutine's task and does not become a "Failed to wait for condition" result.
        const QString text = browser_args::strictString(args, {"text"});
        const QString selector = browser_args::strictString(args, {"selector"});
        // No mapping or lowering of case: "removed" arrives at the driver as "removed", where the
        // element wait would send "hidden".
        const QString state = browser_args::strictString(args, {"state"}, QStringLiteral("visible"));
        const qint64 timeout = browser_args::number(args, {"timeout_ms"}, 0);
        auto waiting = reported<BrowserWaitForResult>(
            [this, agentId, state, timeout, selector, text] {
                return _driver->waitFor(agentId, state, int(std::clamp<qint64>(timeout, INT_MIN, INT_MAX)),
                                        selector, text);
            },
            [](const BrowserWaitForResult& r) {
                AgentToolResult result =
                    r.found ? AgentToolResult::ok(QStringLiteral("Condition met in ") +
                                                  QString::number(r.elapsedMs) + QStringLiteral("ms: ") +
                                                  quotedText(r.condition) + QStringLiteral(" (url: ") +
                                                  r.url + u')')
                            : AgentToolResult::failure(
                                  QStringLiteral("Timed out after ") + QString::number(r.elapsedMs) +
                                  QStringLiteral("ms waiting for ") + quotedText(r.condition));
                // A timeout is an answer, not an exception, so its record is available and is kept
                // beside the failure message.
                result.data = r.toJson();
                return result;
            },
            QStringLiteral("Failed to wait for condition: "));
        co_return co_await waiting;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserWaitForTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserWaitForTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
