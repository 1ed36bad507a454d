// browser_click, browser_double_click and browser_click_at.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

// A missing coordinate is echoed as null and not as 0, which would look like a real position: x 5
// without y gives {"x": 5, "y": null}.
Json pointEcho(std::optional<qint64> x, std::optional<qint64> y) {
    return Json{{"x", x ? Json(*x) : Json(nullptr)}, {"y", y ? Json(*y) : Json(nullptr)}};
}

class BrowserClickTool final : public BrowserConfirmedTool {
  public:
    explicit BrowserClickTool(std::shared_ptr<BrowserService> driver)
        : BrowserConfirmedTool(QStringLiteral("browser_click"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString text = browser_args::text(args, {"text"});
        const QString selector = browser_args::text(args, {"selector"});
        const std::optional<qint64> index = browser_args::number(args, {"index"});
        const std::optional<qint64> x = browser_args::number(args, {"x"});
        const std::optional<qint64> y = browser_args::number(args, {"y"});
        // x and y count only as a pair, so x alone is a missing target. The index is tested for
        // presence and not for its value, so index 0 is a valid target.
        if (text.isEmpty() && selector.isEmpty() && !index && !(x && y))
            co_return failed(QStringLiteral("Must provide at least one target: \"text\", \"selector\", "
                                            "\"index\", or \"x\" and \"y\" coordinates."),
                             QStringLiteral("Missing target specification"));
        // The order selector, text, index, point decides only how the target is worded; the driver
        // receives all of the given values. The last branch is reached only when both coordinates
        // are present, so its zero defaults never show.
        const QString described = !selector.isEmpty() ? selector
                                  : !text.isEmpty()   ? text
                                  : index             ? QStringLiteral("item #") + QString::number(*index)
                                          : u'(' + QString::number(x.value_or(0)) + QStringLiteral(", ") +
                                                QString::number(y.value_or(0)) + u')';
        const Json echo = elementEcho({{"text", text}, {"selector", selector}}, index);
        // The lambdas copy what they need. The task is kept in a named variable and awaited in a
        // statement of its own, as in the other tools that call answered.
        auto answering = answered<BrowserClickResult>(
            [this, agentId, text, selector, index, x, y] {
                return _driver->click(agentId, text, selector, index, x, y);
            },
            [described](const BrowserClickResult& r) {
                QString message =
                    QStringLiteral("Clicked ") + quotedText(described) + QStringLiteral(" on ") + r.url;
                // An absent message and one of blanks alone are treated alike and add nothing to
                // the line. Real feedback is text from the page, so it is quoted and wrapped by
                // pageBlock with the page's address.
                const QString feedback = r.pageMessage.value_or(QString()).trimmed();
                if (!feedback.isEmpty())
                    message += QStringLiteral(". Page feedback/alert: ") +
                               pageBlock(quotedText(feedback), QStringLiteral("page_feedback"), r.url);
                return message;
            },
            QStringLiteral("Failed to click ") + quotedText(described) + QStringLiteral(": "), echo, true);
        co_return co_await answering;
    }
};

// Reads its target through PointerTarget, which also supplies the check for a missing target and
// the echo for a failure, so the three agree on the accepted arguments.
class BrowserDoubleClickTool final : public BrowserConfirmedTool {
  public:
    explicit BrowserDoubleClickTool(std::shared_ptr<BrowserService> driver)
        : BrowserConfirmedTool(QStringLiteral("browser_double_click"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const PointerTarget target = PointerTarget::read(args);
        if (target.missing()) co_return missingPointerTarget();
        auto answering = answered<BrowserDoubleClickResult>(
            [this, agentId, target] {
                // The selector is trimmed on its way to the driver, while the text is passed as it
                // was read. The echo below is made from the untrimmed target.
                return _driver->doubleClick(agentId, target.selector.trimmed(), target.text, target.x,
                                            target.y);
            },
            [](const BrowserDoubleClickResult& r) -> QString {
                // Names the target reported by the driver and not the one asked for, unlike
                // browser_click, which repeats the caller's description.
                return QStringLiteral("Double-clicked ") + quotedText(pageText(r.target)) +
                       QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to double-click: "), target.echo());
        co_return co_await answering;
    }
};

// Clicks a bare point, with no selector or text to fall back on, so both coordinates are required.
// It derives from BrowserTool, while the two click tools above derive from BrowserConfirmedTool.
class BrowserClickAtTool final : public BrowserTool {
  public:
    explicit BrowserClickAtTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_click_at"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const std::optional<qint64> x = browser_args::number(args, {"x"});
        const std::optional<qint64> y = browser_args::number(args, {"y"});
        const QString outside = QStringLiteral("Coordinates must be inside 0<=x<=1279 and 0<=y<=719.");
        // The presence tests come first, so the values are not read from an empty optional; the
        // dereferences further down rely on this exit as well. The limits are inclusive: (1279,
        // 719) is accepted and (1280, 0) is refused. A missing coordinate gets the same message as
        // one out of range.
        if (!x || !y || *x < 0 || *x > 1279 || *y < 0 || *y > 719)
            co_return failed(outside, outside, pointEcho(x, y));
        // Built once, so that the success line and the failure lead name the point in the same
        // form, for example "(40, 25)".
        const QString point = u'(' + QString::number(*x) + QStringLiteral(", ") + QString::number(*y) + u')';
        auto answering = answered<BrowserClickAtResult>(
            [this, agentId, x, y] { return _driver->clickAt(agentId, *x, *y); },
            [point](const BrowserClickAtResult& r) {
                return QStringLiteral("Clicked at ") + point + QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to click at ") + point + QStringLiteral(": "), pointEcho(x, y));
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserClickTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserClickTool>(std::move(driver));
}

std::shared_ptr<AgentTool> makeBrowserDoubleClickTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserDoubleClickTool>(std::move(driver));
}

std::shared_ptr<AgentTool> makeBrowserClickAtTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserClickAtTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
