/*
 * Waits for the page to reach a load state and answers with the time it took. The state is kept in
 * two forms: trimmed for the driver, and as given for the failure text and data. A timeout comes
 * back as an ordinary record and is worded as a failure by the report lambda, while a thrown error
 * ends in the catch of `reported`.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

class BrowserWaitForLoadStateTool final : public BrowserTool {
  public:
    explicit BrowserWaitForLoadStateTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_wait_for_load_state"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        // The last argument turns trimming off, so " load " is repeated with its spaces if the
        // call throws. The default "load" stands in when no state is given.
        const QString asRead = browser_args::text(args, {"state"}, QStringLiteral("load"), false);
        const qint64 timeout = browser_args::number(args, {"timeout_ms", "timeoutMs"}, 0);
        auto waiting = reported<BrowserWaitForLoadStateResult>(
            [this, agentId, asRead, timeout] {
                // A state of blanks alone reaches the driver as an empty string; nothing here
                // rejects it.
                return _driver->waitForLoadState(agentId, asRead.trimmed(),
                                                 int(std::clamp<qint64>(timeout, INT_MIN, INT_MAX)));
            },
            [](const BrowserWaitForLoadStateResult& r) {
                // These messages use the state of the driver's record, not the argument as read.
                AgentToolResult result =
                    r.timedOut
                        ? AgentToolResult::failure(QStringLiteral("Timed out after ") +
                                                   QString::number(r.elapsedMs) +
                                                   QStringLiteral("ms waiting for load state ") +
                                                   quotedText(r.state) + QStringLiteral(" on ") + r.url)
                        : AgentToolResult::ok(QStringLiteral("Load state ") + quotedText(r.state) +
                                              QStringLiteral(" reached in ") + QString::number(r.elapsedMs) +
                                              QStringLiteral("ms on ") + r.url);
                // Both outcomes were built from a message alone; the record is attached here for
                // either one.
                result.data = r.toJson();
                return result;
            },
            QStringLiteral("Failed to wait for load state ") + quotedText(asRead) + QStringLiteral(": "),
            Json{{"state", json::toStdString(asRead)}});
        co_return co_await waiting;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserWaitForLoadStateTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserWaitForLoadStateTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
