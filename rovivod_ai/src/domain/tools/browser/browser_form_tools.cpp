// The form tools: fields written at once or typed key by key, cleared, checked and chosen; keys;
// text selected or copied. browser_fill is registered as a confirmed tool.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// browser_check and browser_uncheck: the two calls answer in one shape under two types.
template <typename Result>
QCoro::Task<AgentToolResult> setChecked(const BrowserCall& call,
                                        QCoro::Task<Result> (BrowserService::*act)(QString, QString, QString,
                                                                                   QString),
                                        bool checking) {
    // This is a plain function, not a coroutine, and call is a reference to a parameter of check
    // or uncheck that is gone once they return. Everything the task needs is therefore read out
    // now and captured by copy.
    const QString selector = browser_args::text(call.args, {"selector"}, QString(), false);
    const QString label = browser_args::text(call.args, {"label"}, QString(), false);
    const QString text = browser_args::text(call.args, {"text"}, QString(), false);
    // Blank strings count as missing, and one filled argument is enough. With no co_return here,
    // settled turns the finished failure into the task that the caller awaits.
    if (selector.trimmed().isEmpty() && label.trimmed().isEmpty() && text.trimmed().isEmpty())
        return settled(failed(QStringLiteral("Must provide either \"selector\", \"label\", or \"text\" to ") +
                                  (checking ? QStringLiteral("check.") : QStringLiteral("uncheck.")),
                              QStringLiteral("selector, label, or text is required")));
    // The copied shared pointer keeps the service alive for as long as the lambda exists.
    return answered<Result>(
        [driver = call.driver, agentId = call.agentId, act, label, selector, text] {
            // The method pointer is applied to the raw pointer because shared_ptr has no such
            // operator. The arguments must follow the order label, selector, text.
            return (driver.get()->*act)(agentId, label.trimmed(), selector.trimmed(), text.trimmed());
        },
        [checking](const BrowserCheckResult& r) {
            // The parameter is BrowserCheckResult for both instantiations, so the uncheck result
            // has to convert to it.
            return (checking ? QStringLiteral("Checked ") : QStringLiteral("Unchecked ")) +
                   quotedText(pageText(r.target)) + QStringLiteral(" on ") + r.url;
        },
        checking ? QStringLiteral("Failed to check element: ")
                 : QStringLiteral("Failed to uncheck element: "),
        Json{{"selector", json::toStdString(selector)},
             {"label", json::toStdString(label)},
             {"text", json::toStdString(text)}});
}

}  // namespace

// Like the other functions here it is no coroutine: arguments are read at once and the task from
// answered is returned. The lambda copies call, and with it the driver pointer and agent id, since
// the parameter ends with this function.
QCoro::Task<AgentToolResult> clear(BrowserCall call) {
    // No check: an empty target reaches the driver, which takes the page's first text field.
    const QString selector = browser_args::text(call.args, {"selector"}, QString(), false);
    const QString label = browser_args::text(call.args, {"label"}, QString(), false);
    return answered<BrowserClearResult>(
        [call, label, selector] {
            // Label goes first, then selector; both are QString, so the compiler would not notice
            // a swap.
            return call.driver->clear(call.agentId, label.trimmed(), selector.trimmed());
        },
        [](const BrowserClearResult& r) -> QString {
            // The name of the field comes from the driver's answer, because the caller may have
            // named none.
            return QStringLiteral("Cleared input field ") + quotedText(pageText(r.target)) +
                   QStringLiteral(" on ") + r.url;
        },
        QStringLiteral("Failed to clear input field: "),
        Json{{"selector", json::toStdString(selector)}, {"label", json::toStdString(label)}});
}

// Checks come in a fixed order, target first and then length, so a call that breaks both rules is
// told about the missing target. Past them, the value goes to the driver unchanged while the
// message and the echo carry a guarded form or nothing of it.
QCoro::Task<AgentToolResult> fill(BrowserCall call) {
    const QString label = browser_args::text(call.args, {"label"});
    const QString selector = browser_args::text(call.args, {"selector"});
    const std::optional<qint64> index = browser_args::number(call.args, {"index"});
    const QString value = browser_args::text(call.args, {"value"}, QString(), false);
    // The two spellings are joined with or, so a true under one is not undone by a false under the
    // other.
    const bool pressEnter =
        browser_args::flag(call.args, {"press_enter"}) || browser_args::flag(call.args, {"pressEnter"});
    // An index of 0 is a valid target, since the optional is tested for being set.
    if (label.isEmpty() && selector.isEmpty() && !index)
        return settled(
            failed(QStringLiteral("Must specify target input by \"selector\", \"label\", or \"index\"."),
                   QStringLiteral("Missing target input specification")));
    // The limit is inclusive and counted in UTF-16 units: 2000 is accepted, 2001 is refused.
    if (value.size() > 2000) {
        const QString tooLong = QStringLiteral("Value cannot exceed 2000 characters.");
        return settled(failed(tooLong, tooLong));
    }
    // Used in both the success and the failure words. Selector "#q" with label "Search" gives
    // "#q"; index 3 alone gives "input #3".
    const QString described = !selector.isEmpty() ? selector
                              : !label.isEmpty()
                                  ? label
                                  : QStringLiteral("input #") + QString::number(index.value_or(0));
    // Judged from selector and label as the caller wrote them. A field given by index alone has
    // neither, and for it the check on the driver's answer below does the work.
    const QString shown =
        BrowserSecurityPolicy().isPasswordTarget(selector, label) ? BrowserSecurityPolicy::kRedacted : value;
    // The echo passed at the end holds label, selector and index but not the value, so a failed
    // fill does not repeat it there.
    return answered<BrowserFillResult>(
        [call, selector, label, index, value, pressEnter] {
            return call.driver->fill(call.agentId, selector, label, index, value, pressEnter);
        },
        [described, shown, pressEnter](const BrowserFillResult& r) {
            // The page's own password flag redacts as well.
            const QString reported = r.value == BrowserSecurityPolicy::kRedacted ? r.value : shown;
            return QStringLiteral("Filled ") + quotedText(described) + QStringLiteral(" with ") +
                   quotedText(reported) + (pressEnter ? QStringLiteral(" and pressed Enter") : QString()) +
                   QStringLiteral(" on ") + r.url;
        },
        QStringLiteral("Failed to fill ") + quotedText(described) + QStringLiteral(": "),
        elementEcho({{"label", label}, {"selector", selector}}, index));
}

// Text is required, the selector is not. Unlike fill, there is no length limit and no label or
// index to aim with.
QCoro::Task<AgentToolResult> type(BrowserCall call) {
    const QString text = browser_args::text(call.args, {"text"}, QString(), false);
    const QString selector = browser_args::text(call.args, {"selector"}, QString(), false);
    // Takes the delay under either name and falls back to 0 when neither is given; the number goes
    // to the driver as it is.
    const qint64 delay = browser_args::number(call.args, {"delay_ms", "delayMs"}, 0);
    const bool clearFirst =
        browser_args::flag(call.args, {"clear_first"}) || browser_args::flag(call.args, {"clearFirst"});
    // Text made of spaces passes, because typing blanks is a legitimate request.
    if (text.isEmpty()) return settled(missingArgument("text", "to type"));
    // The one guarded copy of the text; the message and the echo both use it, while the driver
    // call uses the real text.
    const QString shown =
        BrowserSecurityPolicy().isPasswordTarget(selector) ? BrowserSecurityPolicy::kRedacted : text;
    return answered<BrowserTypeResult>(
        [call, selector, text, delay, clearFirst] {
            return call.driver->type(call.agentId, selector.trimmed(), text, delay, clearFirst);
        },
        [shown](const BrowserTypeResult& r) {
            // If the driver answers with the marker, that is shown instead, even though the
            // selector looked harmless.
            const QString reported = r.typed == BrowserSecurityPolicy::kRedacted ? r.typed : shown;
            return QStringLiteral("Typed ") + quotedText(reported) + QStringLiteral(" into ") +
                   pageText(r.target) + QStringLiteral(" on ") + r.url;
        },
        // The typed text stays out of the echo of a password target.
        QStringLiteral("Failed to type text: "),
        Json{{"text", json::toStdString(shown)}, {"selector", json::toStdString(selector)}});
}

// The key is repeated in the success words, the failure words and the echo; no redaction applies
// to it.
QCoro::Task<AgentToolResult> pressKey(BrowserCall call) {
    const QString key = browser_args::text(call.args, {"key"});
    if (key.isEmpty())
        return settled(failed(QStringLiteral("No key specified."), QStringLiteral("No key specified.")));
    return answered<BrowserPressKeyResult>(
        [call, key] { return call.driver->pressKey(call.agentId, key); },
        [key](const BrowserPressKeyResult& r) {
            return QStringLiteral("Pressed key ") + quotedText(key) + QStringLiteral(" on ") + r.url;
        },
        QStringLiteral("Failed to press key ") + quotedText(key) + QStringLiteral(": "),
        Json{{"key", json::toStdString(key)}});
}

// The result type is deduced from the method pointer. The flag is not, and must be kept in step
// with it, or the wording would tell the opposite of what was done.
QCoro::Task<AgentToolResult> check(BrowserCall call) {
    return setChecked(call, &BrowserService::check, true);
}

// Passes false along with the uncheck method, which selects the "Unchecked" wording.
QCoro::Task<AgentToolResult> uncheck(BrowserCall call) {
    return setChecked(call, &BrowserService::uncheck, false);
}

// Value is the one required argument. An empty label and selector are not refused but handed to
// the driver.
QCoro::Task<AgentToolResult> selectOption(BrowserCall call) {
    const QString value = browser_args::strictString(call.args, {"value"});
    const QString label = browser_args::strictString(call.args, {"label"});
    const QString selector = browser_args::strictString(call.args, {"selector"});
    if (value.trimmed().isEmpty()) return settled(missingArgument("value", "to select from dropdown"));
    return answered<BrowserSelectOptionResult>(
        [call, label, selector, value] {
            // Trimmed here and not earlier, so the echo still shows what the caller sent.
            return call.driver->selectOption(call.agentId, label.trimmed(), selector.trimmed(),
                                             value.trimmed());
        },
        [](const BrowserSelectOptionResult& r) {
            QStringList shown;
            // Lists what the page ended up with, as the driver reports it; several options are
            // joined by commas inside one pair of quotes.
            for (const QString& s : r.selected) shown << pageText(s);
            return QStringLiteral("Selected ") + quotedText(shown.join(QStringLiteral(", "))) +
                   QStringLiteral(" in dropdown");
        },
        QStringLiteral("Failed to select option: "),
        Json{{"value", json::toStdString(value)},
             {"label", json::toStdString(label)},
             {"selector", json::toStdString(selector)}});
}

// No argument is required: with nothing given, the driver gets two empty strings and two unset
// offsets. The checks that other functions here make up front are absent, so such a call succeeds
// or fails in the driver.
QCoro::Task<AgentToolResult> selectText(BrowserCall call) {
    const QString selector = browser_args::text(call.args, {"selector"}, QString(), false);
    const QString text = browser_args::text(call.args, {"text"}, QString(), false);
    // Kept optional so that the driver can tell a missing offset from an offset of 0.
    const std::optional<qint64> start = browser_args::number(call.args, {"start_offset", "startOffset"});
    const std::optional<qint64> end = browser_args::number(call.args, {"end_offset", "endOffset"});
    return answered<BrowserSelectTextResult>(
        [call, selector, text, start, end] {
            return call.driver->selectText(call.agentId, selector.trimmed(), text.trimmed(), start, end);
        },
        [](const BrowserSelectTextResult& r) -> QString {
            // The selected text is page content, so it is quoted and then wrapped in pageBlock
            // under the name selected_text; the closing true passed to answered accompanies that.
            return QStringLiteral("Selected ") +
                   pageBlock(quotedText(r.selectedText), QStringLiteral("selected_text"), r.url) +
                   QStringLiteral(" on ") + r.url;
        },
        QStringLiteral("Failed to select text: "),
        Json{{"selector", json::toStdString(selector)}, {"text", json::toStdString(text)}}, true);
}

// Selector and text may both be empty, as in selectText, and there are no offsets.
QCoro::Task<AgentToolResult> copyText(BrowserCall call) {
    const QString selector = browser_args::text(call.args, {"selector"}, QString(), false);
    const QString text = browser_args::text(call.args, {"text"}, QString(), false);
    return answered<BrowserCopyTextResult>(
        [call, selector, text] {
            return call.driver->copyText(call.agentId, selector.trimmed(), text.trimmed());
        },
        [](const BrowserCopyTextResult& r) -> QString {
            // The length is the driver's number, not a count of the text shown after it. The
            // copied text stays in the sentence through pageText instead of getting a block.
            return QStringLiteral("Copied ") + QString::number(r.length) +
                   QStringLiteral(" characters to clipboard on ") + r.url + QStringLiteral(": ") +
                   quotedText(pageText(r.copiedText));
        },
        QStringLiteral("Failed to copy text: "),
        Json{{"selector", json::toStdString(selector)}, {"text", json::toStdString(text)}});
}

}  // namespace tovik::rovivod_ai::browser_tools
