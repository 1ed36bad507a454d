/*
 * Waits for an element, named by a selector or a text, to reach a wanted state and turns the
 * outcome into a tool result. The state word is first reduced to hidden, attached or visible, and
 * that word goes to the driver, the messages and the result data. `reported` runs the wait: a met
 * condition is ok, running out of time is a failure with the same record, and a thrown error fails
 * with the selector and state.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

// "removed" gives "hidden", "attached" stays, and an unknown word such as "present" falls to
// "visible". The comparison is exact, so the caller lowers the case first; "Hidden" would
// otherwise mean "visible".
QString targetState(const QString& state) {
    for (const char* hidden : {"hidden", "disappears", "disappear", "detached", "removed"})
        if (state == QLatin1String(hidden)) return QStringLiteral("hidden");
    return state == QLatin1String("attached") ? QStringLiteral("attached") : QStringLiteral("visible");
}

class BrowserWaitForElementTool final : public BrowserTool {
  public:
    explicit BrowserWaitForElementTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_wait_for_element"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString selector = browser_args::text(args, {"selector", "element"});
        const QString text = browser_args::text(args, {"text", "content"});
        const QString state =
            browser_args::text(args, {"state", "condition"}, QStringLiteral("visible")).toLower();
        const qint64 timeout = browser_args::number(args, {"timeout_ms", "timeout"}, 0);
        if (selector.isEmpty() && text.isEmpty())
            co_return failed(
                QStringLiteral("A target selector or text must be specified for browser_wait_for_element."),
                QStringLiteral("selector or text is required"));
        const QString target = targetState(state);
        auto waiting = reported<BrowserWaitForResult>(
            [this, agentId, target, timeout, selector, text] {
                // The driver takes an int, so the 64-bit value is clamped first: 5000000000
                // becomes 2147483647, where a bare cast would wrap to 705032704.
                return _driver->waitFor(agentId, target, int(std::clamp<qint64>(timeout, INT_MIN, INT_MAX)),
                                        selector, text);
            },
            [target](const BrowserWaitForResult& r) {
                AgentToolResult result =
                    r.found ? AgentToolResult::ok(QStringLiteral("Element condition met in ") +
                                                  QString::number(r.elapsedMs) + QStringLiteral("ms: ") +
                                                  quotedText(r.condition) + QStringLiteral(" (state: ") +
                                                  target + QStringLiteral(", url: ") + r.url + u')')
                            : AgentToolResult::failure(
                                  QStringLiteral("Timed out after ") + QString::number(r.elapsedMs) +
                                  QStringLiteral("ms waiting for element condition ") +
                                  quotedText(r.condition) + QStringLiteral(" (state: ") + target + u')');
                // Set after the choice above, so a timeout carries the driver's record just as a
                // success does.
                result.data = r.toJson();
                result.data["target_state"] = json::toStdString(target);
                return result;
            },
            QStringLiteral("Failed while waiting for element: "),
            Json{{"selector", json::toStdString(selector)}, {"state", json::toStdString(target)}});
        co_return co_await waiting;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserWaitForElementTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserWaitForElementTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
