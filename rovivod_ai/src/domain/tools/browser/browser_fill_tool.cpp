// browser_fill and browser_type: a value written at once, or typed key by key.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai {

namespace {

// Writes one value into a field in a single step. It is built on BrowserConfirmedTool, while the
// key-by-key tool below sits on plain BrowserTool. Bad arguments end in failed before the driver
// is reached; what passes goes to answered, which gets the driver call, the words for success, the
// prefix for failure and the echo.
class BrowserFillTool final : public BrowserConfirmedTool {
  public:
    explicit BrowserFillTool(std::shared_ptr<BrowserService> driver)
        : BrowserConfirmedTool(QStringLiteral("browser_fill"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString label = browser_args::text(args, {"label"});
        const QString selector = browser_args::text(args, {"selector"});
        const std::optional<qint64> index = browser_args::number(args, {"index"});
        // The value is read with the last argument false, unlike label and selector, and has no
        // emptiness check, so an empty value goes on to the driver.
        const QString value = browser_args::text(args, {"value"}, QString(), false);
        // Either spelling switches Enter on: press_enter false together with pressEnter true still
        // presses it.
        const bool pressEnter = browser_args::flag(args, {"press_enter"}) || browser_args::flag(args, {"pressEnter"});
        // The index is tested for presence, not for its value, so index 0 alone names a target.
        if (label.isEmpty() && selector.isEmpty() && !index)
            co_return failed(QStringLiteral("Must specify target input by \"selector\", \"label\", or \"index\"."),
                             QStringLiteral("Missing target input specification"));
        // QString counts UTF-16 units, so 2000 units pass and 2001 fail, and a character outside
        // the basic plane, such as most emoji, counts as two.
        if (value.size() > 2000) {
            const QString tooLong = QStringLiteral("Value cannot exceed 2000 characters.");
            co_return failed(tooLong, tooLong);
        }
        // Selector wins over label and label over index. With index 4 alone this gives "input #4";
        // the fallback 0 is not reached, because the check above guarantees an index when both
        // texts are empty.
        const QString described = !selector.isEmpty() ? selector
                                  : !label.isEmpty()  ? label
                                                      : QStringLiteral("input #") + QString::number(index.value_or(0));
        // Redaction touches the reported text alone. The driver call below still gets the real
        // value, or the field would be filled with the marker.
        const QString shown = BrowserSecurityPolicy().isPasswordTarget(selector, label) ? BrowserSecurityPolicy::kRedacted
                                                                                        : value;
        // The echo names the target and leaves the value out, so it needs no redaction of its own.
        const Json echo = elementEcho({{"label", label}, {"selector", selector}}, index);
        auto answering = answered<BrowserFillResult>(
            [this, agentId, selector, label, index, value, pressEnter] {
                // The strings are captured by copy but the tool by raw pointer, so the tool must
                // be alive when this runs.
                return _driver->fill(agentId, selector, label, index, value, pressEnter);
            },
            [described, shown, pressEnter](const BrowserFillResult& r) {
                // The page's own password flag redacts as well.
                const QString reported = r.value == BrowserSecurityPolicy::kRedacted ? r.value : shown;
                // Index 2, value "tea" and Enter give: Filled, the quoted "input #2", with, the
                // quoted "tea", and pressed Enter, on, then the address the driver reported.
                return QStringLiteral("Filled ") + quotedText(described) + QStringLiteral(" with ") +
                       quotedText(reported) +
                       (pressEnter ? QStringLiteral(" and pressed Enter") : QString()) +
                       QStringLiteral(" on ") + r.url;
            },
            QStringLiteral("Failed to fill ") + quotedText(described) + QStringLiteral(": "), echo);
        co_return co_await answering;
    }
};

// Text is the one required argument here; an empty selector is passed on, and the driver settles
// the target.
class BrowserTypeTool final : public BrowserTool {
  public:
    explicit BrowserTypeTool(std::shared_ptr<BrowserService> driver)
        : BrowserTool(QStringLiteral("browser_type"), std::move(driver)) {}
    QCoro::Task<AgentToolResult> execute(ToolArguments args, QString agentId, QString) override {
        const QString text = browser_args::text(args, {"text"}, QString(), false);
        const QString selector = browser_args::text(args, {"selector"}, QString(), false);
        const qint64 delay = browser_args::number(args, {"delay_ms", "delayMs"}, 0);
        const bool clearFirst = browser_args::flag(args, {"clear_first"}) || browser_args::flag(args, {"clearFirst"});
        // The test is made without trimming, so a single space counts as text to type.
        if (text.isEmpty())
            co_return failed(QStringLiteral("Missing required argument: \"text\" to type."),
                             QStringLiteral("text must not be empty"));
        // Computed once and used for both the success words and the echo, so that a password typed
        // into a recognised field appears in neither.
        const QString shown =
            BrowserSecurityPolicy().isPasswordTarget(selector) ? BrowserSecurityPolicy::kRedacted : text;
        auto answering = answered<BrowserTypeResult>(
            [this, agentId, selector, text, delay, clearFirst] {
                return _driver->type(agentId, selector.trimmed(), text, delay, clearFirst);
            },
            [shown](const BrowserTypeResult& r) {
                // The marker coming back from the driver overrides shown, which covers a password
                // field whose selector did not give it away.
                const QString reported = r.typed == BrowserSecurityPolicy::kRedacted ? r.typed : shown;
                return QStringLiteral("Typed ") + quotedText(reported) + QStringLiteral(" into ") +
                       pageText(r.target) + QStringLiteral(" on ") + r.url;
            },
            // The typed text stays out of the echo of a password target.
            QStringLiteral("Failed to type text: "),
            Json{{"text", json::toStdString(shown)}, {"selector", json::toStdString(selector)}});
        co_return co_await answering;
    }
};

}  // namespace

std::shared_ptr<AgentTool> makeBrowserFillTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserFillTool>(std::move(driver));
}

std::shared_ptr<AgentTool> makeBrowserTypeTool(std::shared_ptr<BrowserService> driver) {
    return std::make_shared<BrowserTypeTool>(std::move(driver));
}

}  // namespace tovik::rovivod_ai
