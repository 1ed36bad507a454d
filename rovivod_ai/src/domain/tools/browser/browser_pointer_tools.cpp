// The pointer tools and scrolling. browser_click and browser_double_click are registered as confirmed
// tools; browser_hover, browser_right_click and the click at a point need no approval.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// A coordinate that was not given is written as null and not left out, so x = 5 without y gives
// {"x": 5, "y": null} and both keys are present in either case.
Json pointEcho(std::optional<qint64> x, std::optional<qint64> y) {
    return Json{{"x", x ? Json(*x) : Json(nullptr)}, {"y", y ? Json(*y) : Json(nullptr)}};
}

using PointerCall = QCoro::Task<BrowserPointerResult> (BrowserService::*)(QString, QString, QString,
                                                                          std::optional<qint64>,
                                                                          std::optional<qint64>);

// An action on the element of a selector or a text, or at a point: "<done> "<target>" on <url>".
QCoro::Task<AgentToolResult> onPointerTarget(const BrowserCall& call, PointerCall act, const QString& done,
                                             const QString& failing) {
    // The target is read once and checked before the driver is involved. The same object later
    // supplies the call's arguments and the echo, so both describe the same request.
    const PointerTarget target = PointerTarget::read(call.args);
    if (target.missing()) return settled(missingPointerTarget());
    // The lambdas copy driver, agentId, act, target and done, because call and done are references
    // that may be gone when the task runs.
    return answered<BrowserPointerResult>(
        [driver = call.driver, agentId = call.agentId, act, target] {
            return (driver.get()->*act)(agentId, target.selector.trimmed(), target.text, target.x, target.y);
        },
        [done](const BrowserPointerResult& r) -> QString {
            // The name shown is r.target, what the result reports, and not the selector or text
            // that was asked for.
            return done + quotedText(pageText(r.target)) + QStringLiteral(" on ") + r.url;
        },
        failing, target.echo());
}

}  // namespace

// Direction defaults to "down" and is lowercased and trimmed before the check, so " UP " works as
// "up". The cleaned word is used for the call, both messages and the Json.
QCoro::Task<AgentToolResult> scroll(BrowserCall call) {
    const QString direction =
        browser_args::text(call.args, {"direction"}, QStringLiteral("down"), false).toLower().trimmed();
    if (direction != QLatin1String("up") && direction != QLatin1String("down")) {
        const QString message = QStringLiteral("Direction must be \"up\" or \"down\".");
        return settled(failed(message, message));
    }
    return answered<BrowserScrollResult>(
        [call, direction] { return call.driver->scroll(call.agentId, direction); },
        [direction](const BrowserScrollResult& r) {
            return QStringLiteral("Scrolled ") + direction + QStringLiteral(" on ") + r.url;
        },
        QStringLiteral("Failed to scroll ") + direction + QStringLiteral(": "),
        Json{{"direction", json::toStdString(direction)}});
}

// hover, rightClick and doubleClick differ only in the service method and the wording. The success
// text needs its trailing blank, since onPointerTarget appends the quoted target directly.
QCoro::Task<AgentToolResult> hover(BrowserCall call) {
    return onPointerTarget(call, &BrowserService::hover, QStringLiteral("Hovered over "),
                           QStringLiteral("Failed to hover: "));
}

QCoro::Task<AgentToolResult> rightClick(BrowserCall call) {
    return onPointerTarget(call, &BrowserService::rightClick, QStringLiteral("Right-clicked "),
                           QStringLiteral("Failed to right-click: "));
}

QCoro::Task<AgentToolResult> doubleClick(BrowserCall call) {
    return onPointerTarget(call, &BrowserService::doubleClick, QStringLiteral("Double-clicked "),
                           QStringLiteral("Failed to double-click: "));
}

// Unlike the tools that share onPointerTarget, this one also accepts an element index and reports
// any message the page gave after the click.
QCoro::Task<AgentToolResult> click(BrowserCall call) {
    const QString text = browser_args::text(call.args, {"text"});
    const QString selector = browser_args::text(call.args, {"selector"});
    const std::optional<qint64> index = browser_args::number(call.args, {"index"});
    const std::optional<qint64> x = browser_args::number(call.args, {"x"});
    const std::optional<qint64> y = browser_args::number(call.args, {"y"});
    // A point counts only when both coordinates are there: x alone, with no other target, is
    // refused. An index of 0 is accepted, because the test asks whether the optional holds a value
    // and not whether it is non-zero.
    if (text.isEmpty() && selector.isEmpty() && !index && !(x && y))
        return settled(failed(QStringLiteral("Must provide at least one target: \"text\", \"selector\", "
                                             "\"index\", or \"x\" and \"y\" coordinates."),
                              QStringLiteral("Missing target specification")));
    // The label takes the first target present in the order selector, text, index, point, so a
    // selector "#go" with index 3 reads "#go". The last branch is reached only when x and y both
    // exist, given the check above, so the zeros from value_or do not show up.
    const QString described = !selector.isEmpty() ? selector
                              : !text.isEmpty()   ? text
                              : index             ? QStringLiteral("item #") + QString::number(*index)
                                      : u'(' + QString::number(x.value_or(0)) + QStringLiteral(", ") +
                                            QString::number(y.value_or(0)) + u')';
    return answered<BrowserClickResult>(
        [call, text, selector, index, x, y] {
            // All the targets are passed on as given; the order used for the label above does not
            // decide which one the service uses.
            return call.driver->click(call.agentId, text, selector, index, x, y);
        },
        [described](const BrowserClickResult& r) {
            QString message =
                QStringLiteral("Clicked ") + quotedText(described) + QStringLiteral(" on ") + r.url;
            // An absent page message and one made only of blanks are treated alike, and neither
            // adds a feedback sentence.
            const QString feedback = r.pageMessage.value_or(QString()).trimmed();
            if (!feedback.isEmpty())
                message += QStringLiteral(". Page feedback/alert: ") +
                           pageBlock(quotedText(feedback), QStringLiteral("page_feedback"), r.url);
            return message;
        },
        QStringLiteral("Failed to click ") + quotedText(described) + QStringLiteral(": "),
        elementEcho({{"text", text}, {"selector", selector}}, index), true);
}

// Clicks a bare point with no element lookup here. A point outside the limits is refused and not
// moved to the nearest edge.
QCoro::Task<AgentToolResult> clickAt(BrowserCall call) {
    const std::optional<qint64> x = browser_args::number(call.args, {"x"});
    const std::optional<qint64> y = browser_args::number(call.args, {"y"});
    const QString outside = QStringLiteral("Coordinates must be inside 0<=x<=1279 and 0<=y<=719.");
    // The null checks must come first, since the comparisons dereference the optionals. Both ends
    // are included: (1279, 719) passes and (1280, 719) is refused.
    if (!x || !y || *x < 0 || *x > 1279 || *y < 0 || *y > 719)
        return settled(failed(outside, outside, pointEcho(x, y)));
    const QString point = u'(' + QString::number(*x) + QStringLiteral(", ") + QString::number(*y) + u')';
    // Dereferencing x and y inside the lambda relies on the check above; the copies it captured
    // hold values.
    return answered<BrowserClickAtResult>(
        [call, x, y] { return call.driver->clickAt(call.agentId, *x, *y); },
        [point](const BrowserClickAtResult& r) {
            return QStringLiteral("Clicked at ") + point + QStringLiteral(" on ") + r.url;
        },
        QStringLiteral("Failed to click at ") + point + QStringLiteral(": "), pointEcho(x, y));
}

}  // namespace tovik::rovivod_ai::browser_tools
