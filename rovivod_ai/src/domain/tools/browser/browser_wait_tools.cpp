// The waiting tools: running out of time answers a failed result with the wait's record.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// Brings a timeout into the driver's int: 5000000000 becomes 2147483647 and -3000000000 becomes
// -2147483648. Values within the range, 0 and negatives included, pass unchanged.
int clampedTimeout(qint64 timeout) {
    return int(std::clamp<qint64>(timeout, INT_MIN, INT_MAX));
}

// The result of a wait: `done` or `timedOut` as its message, the record as its data.
AgentToolResult waitResult(bool met, const QString& done, const QString& timedOut, Json data) {
    // Both texts arrive ready made and only one is used. The data is set afterwards because
    // neither ending takes it here, and so it is the same for both.
    AgentToolResult result = met ? AgentToolResult::ok(done) : AgentToolResult::failure(timedOut);
    result.data = std::move(data);
    return result;
}

// Reduces the accepted state words to the three that waitForElement sends on. The five words for
// an element that is gone become "hidden"; an unrecognised word becomes "visible" without an
// error. Matching is by exact lower-case spelling, so the caller lowers the case before this.
QString targetState(const QString& state) {
    for (const char* hidden : {"hidden", "disappears", "disappear", "detached", "removed"})
        if (state == QLatin1String(hidden)) return QStringLiteral("hidden");
    return state == QLatin1String("attached") ? QStringLiteral("attached") : QStringLiteral("visible");
}

}  // namespace

// The general wait. Text and selector may both be empty here, unlike in waitForElement, and the
// state is neither mapped nor lowered: what the caller wrote is what the driver gets.
QCoro::Task<AgentToolResult> waitFor(BrowserCall call) {
    const QString text = browser_args::strictString(call.args, {"text"});
    const QString selector = browser_args::strictString(call.args, {"selector"});
    const QString state = browser_args::strictString(call.args, {"state"}, QStringLiteral("visible"));
    const qint64 timeout = browser_args::number(call.args, {"timeout_ms"}, 0);
    return reported<BrowserWaitForResult>(
        [call, state, timeout, selector, text] {
            // `call` is captured by value, which keeps the shared driver and the agent id alive
            // for as long as the task holds the lambda. A reference would dangle, because waitFor
            // returns the task without awaiting it.
            return call.driver->waitFor(call.agentId, state, clampedTimeout(timeout), selector, text);
        },
        [](const BrowserWaitForResult& r) {
            const QString elapsed = QString::number(r.elapsedMs);
            return waitResult(r.found,
                              QStringLiteral("Condition met in ") + elapsed + QStringLiteral("ms: ") +
                                  quotedText(r.condition) + QStringLiteral(" (url: ") + r.url + u')',
                              QStringLiteral("Timed out after ") + elapsed +
                                  QStringLiteral("ms waiting for ") + quotedText(r.condition),
                              r.toJson());
        },
        QStringLiteral("Failed to wait for condition: "));
}

// The element wait: wider aliases than waitFor, a state reduced by targetState, and at least a
// selector or a text required. It shares the driver's waitFor with the general wait and differs in
// wording and in the extra `target_state`.
QCoro::Task<AgentToolResult> waitForElement(BrowserCall call) {
    const QString selector = browser_args::text(call.args, {"selector", "element"});
    const QString text = browser_args::text(call.args, {"text", "content"});
    const QString state =
        browser_args::text(call.args, {"state", "condition"}, QStringLiteral("visible")).toLower();
    const qint64 timeout = browser_args::number(call.args, {"timeout_ms", "timeout"}, 0);
    // Tested after trimming, so a selector of blanks counts as missing. `settled` makes a task of
    // the failure, since this function is not a coroutine and must return one.
    if (selector.isEmpty() && text.isEmpty())
        return settled(failed(
            QStringLiteral("A target selector or text must be specified for browser_wait_for_element."),
            QStringLiteral("selector or text is required")));
    const QString target = targetState(state);
    return reported<BrowserWaitForResult>(
        [call, target, timeout, selector, text] {
            return call.driver->waitFor(call.agentId, target, clampedTimeout(timeout), selector, text);
        },
        [target](const BrowserWaitForResult& r) {
            const QString elapsed = QString::number(r.elapsedMs);
            Json data = r.toJson();
            // Shows the state waited for, not the word sent: a caller who gave "disappears" finds
            // "hidden" here.
            data["target_state"] = json::toStdString(target);
            return waitResult(r.found,
                              QStringLiteral("Element condition met in ") + elapsed + QStringLiteral("ms: ") +
                                  quotedText(r.condition) + QStringLiteral(" (state: ") + target +
                                  QStringLiteral(", url: ") + r.url + u')',
                              QStringLiteral("Timed out after ") + elapsed +
                                  QStringLiteral("ms waiting for element condition ") +
                                  quotedText(r.condition) + QStringLiteral(" (state: ") + target + u')',
                              std::move(data));
        },
        QStringLiteral("Failed while waiting for element: "),
        Json{{"selector", json::toStdString(selector)}, {"state", json::toStdString(target)}});
}

// Waits for whichever navigation the driver reports next for the agent; the result is judged by
// `timedOut` alone, so a completed navigation is ok whatever its status number.
QCoro::Task<AgentToolResult> waitForNavigation(BrowserCall call) {
    // The operation takes no address: `url` stands only in the failure data.
    const QString url = browser_args::text(call.args, {"url"}, QString(), false);
    // The aliases differ between the waits: `timeout` is read by waitForElement but not here,
    // where it would leave the value at 0.
    const qint64 timeout = browser_args::number(call.args, {"timeout_ms", "timeoutMs"}, 0);
    return reported<BrowserWaitForNavigationResult>(
        [call, timeout] { return call.driver->waitForNavigation(call.agentId, clampedTimeout(timeout)); },
        [](const BrowserWaitForNavigationResult& r) {
            const QString elapsed = QString::number(r.elapsedMs);
            // waitResult expects "met" first, hence the negation: `timedOut` true must select the
            // second text.
            return waitResult(
                !r.timedOut,
                QStringLiteral("Navigation completed in ") + elapsed + QStringLiteral("ms to ") + r.url +
                    QStringLiteral(" (status: ") + QString::number(r.status) + u')',
                QStringLiteral("Navigation timed out after ") + elapsed + QStringLiteral("ms on ") + r.url,
                r.toJson());
        },
        QStringLiteral("Failed to wait for navigation: "), Json{{"url", json::toStdString(url)}});
}

// Keeps the state in two forms: untrimmed for the failure text and data, trimmed for the driver.
// The outcome messages take the state from the driver's record instead.
QCoro::Task<AgentToolResult> waitForLoadState(BrowserCall call) {
    const QString asRead = browser_args::text(call.args, {"state"}, QStringLiteral("load"), false);
    const qint64 timeout = browser_args::number(call.args, {"timeout_ms", "timeoutMs"}, 0);
    return reported<BrowserWaitForLoadStateResult>(
        [call, asRead, timeout] {
            // Trimming waits until this point so that `asRead` still holds the caller's spelling
            // if the call throws: " load " is sent as "load" but repeated with its spaces.
            return call.driver->waitForLoadState(call.agentId, asRead.trimmed(), clampedTimeout(timeout));
        },
        [](const BrowserWaitForLoadStateResult& r) {
            const QString elapsed = QString::number(r.elapsedMs);
            return waitResult(!r.timedOut,
                              QStringLiteral("Load state ") + quotedText(r.state) +
                                  QStringLiteral(" reached in ") + elapsed + QStringLiteral("ms on ") + r.url,
                              QStringLiteral("Timed out after ") + elapsed +
                                  QStringLiteral("ms waiting for load state ") + quotedText(r.state) +
                                  QStringLiteral(" on ") + r.url,
                              r.toJson());
        },
        QStringLiteral("Failed to wait for load state ") + quotedText(asRead) + QStringLiteral(": "),
        Json{{"state", json::toStdString(asRead)}});
}

}  // namespace tovik::rovivod_ai::browser_tools
