// The page reading tools.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// A JSON string comes out bare and any other value in its JSON form: "a" gives a, 7 gives 7, and a
// null gives the word null.
QString textForm(const Json& v) {
    return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : json::toQString(json::dump(v));
}

// Chooses between two layouts. A result with an interactive_elements array becomes one line per
// element; anything else is printed as JSON with an indent of 2.
QString domMessage(const BrowserGetDomResult& r) {
    const auto list = r.dom.find("interactive_elements");
    if (list == r.dom.end() || !list->is_array())
        return pageBlock(json::toQString(json::dump(r.dom, 2)), QStringLiteral("dom"), r.url);
    // The count is the size of the array, so it includes entries that the loop skips for not being
    // objects.
    const QString head = QStringLiteral("Interactive elements on ") + r.url + QStringLiteral(" (") +
                         QString::number(list->size()) + QStringLiteral(" found):\n");
    QString out;
    for (const auto& e : *list) {
        if (!e.is_object()) continue;
        // An element with index 3, tag input, type text and name email gives [3] input[text]
        // "email", followed by the selector and href if present. A missing index or tag shows as
        // null.
        QString line = u'[' + textForm(e.value("index", Json())) + QStringLiteral("] ") +
                       textForm(e.value("tag", Json()));
        // The contains test is needed because e is const, and operator[] on a const Json object
        // must not be given a key that is absent.
        if (e.contains("type")) line += u'[' + textForm(e["type"]) + u']';
        if (e.contains("name") && !textForm(e["name"]).isEmpty())
            line += u' ' + quotedText(textForm(e["name"]));
        if (e.contains("selector"))
            line += QStringLiteral(" (selector: ") + quotedText(textForm(e["selector"])) + u')';
        if (e.contains("href")) line += QStringLiteral(" (href: ") + quotedText(textForm(e["href"])) + u')';
        out += line + u'\n';
    }
    // trimmed drops the newline left by the last element. The head stays outside the block, which
    // holds only the element lines.
    return head + pageBlock(out.trimmed(), QStringLiteral("dom"), r.url);
}

}  // namespace

// The title is wrapped by pageBlock as page content, while the address, ready state and viewport,
// for example 1280x720, stay in the surrounding sentence.
QCoro::Task<AgentToolResult> getPageInfo(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::getPageInfo,
        [](const BrowserGetPageInfoResult& r) -> QString {
            return QStringLiteral("Page Info: ") +
                   pageBlock(quotedText(r.title), QStringLiteral("title"), r.url) + QStringLiteral(" (") +
                   r.url + QStringLiteral(") [ready_state: ") + r.readyState +
                   QStringLiteral(", viewport: ") + QString::number(r.width) + u'x' +
                   QString::number(r.height) + u']';
        },
        QStringLiteral("Failed to retrieve page info: "));
}

// Reads the DOM in one of two modes, interactive elements or a tree, and lets domMessage pick the
// layout from what comes back.
QCoro::Task<AgentToolResult> getDom(BrowserCall call) {
    const QString selector = browser_args::strictString(call.args, {"selector"});
    const qint64 depth = browser_args::number(call.args, {"depth"}, 3);
    const bool attributes =
        browser_args::strictBool(call.args, {"include_attributes", "includeAttributes"}, true);
    const bool hasDepthKey = call.args.is_object() && call.args.contains("depth");
    // A call with no selector and no depth defaults to interactive elements only. Naming either
    // one, as in {"depth": 2}, flips the default to false, and an explicit interactive_only
    // overrides both cases.
    const bool interactiveDefault = selector.isEmpty() && !hasDepthKey;
    const bool interactive =
        browser_args::strictBool(call.args, {"interactive_only", "interactiveOnly"}, interactiveDefault);
    return answered<BrowserGetDomResult>(
        [call, depth, attributes, interactive, selector] {
            // Depth is held to 0 through 64, so 100 is sent as 64 and -1 as 0, while the Json
            // below still shows the number asked for.
            return call.driver->getDom(call.agentId, int(std::clamp<qint64>(depth, 0, 64)), attributes,
                                       interactive, selector.trimmed());
        },
        domMessage, QStringLiteral("Failed to retrieve DOM: "),
        Json{{"selector", json::toStdString(selector)}, {"depth", depth}}, true);
}

QCoro::Task<AgentToolResult> getText(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::getText,
        [](const BrowserGetTextResult& r) -> QString {
            // The message holds at most 300 characters of text plus "...", yet the head gives the
            // length of the whole text: 5000 characters read "(5000 chars)" above a 300-character
            // preview.
            const QString preview = r.text.size() > 300 ? r.text.left(300) + QStringLiteral("...") : r.text;
            // The page gives at most 16,000 characters; the message names that limit.
            const QString head = r.truncated
                                     ? QStringLiteral("Page Text (truncated at 16,000 chars):\n")
                                     : QStringLiteral("Page Text (") + QString::number(r.text.size()) +
                                           QStringLiteral(" chars):\n");
            return head + preview;
        },
        QStringLiteral("Failed to read page text: "), false);
}

// The blank test and the driver call both use the trimmed selector, so a selector made only of
// blanks never reaches the driver. The Json keeps the untrimmed value.
QCoro::Task<AgentToolResult> getElementText(BrowserCall call) {
    const QString selector = browser_args::strictString(call.args, {"selector"});
    if (selector.trimmed().isEmpty()) return settled(missingArgument("selector", "to retrieve element text"));
    return answered<BrowserGetElementTextResult>(
        [call, selector] { return call.driver->getElementText(call.agentId, selector.trimmed()); },
        [](const BrowserGetElementTextResult& r) { return r.text; },
        QStringLiteral("Failed to retrieve element text: "), Json{{"selector", json::toStdString(selector)}});
}

// The steps run in order: blank arguments are refused, the policy judges the call, and only then
// is the driver asked. The policy pointer is dereferenced without a test, so callers must pass a
// non-null one.
QCoro::Task<AgentToolResult> getElementAttribute(BrowserCall call,
                                                 std::shared_ptr<BrowserSecurityPolicy> policy) {
    const QString selector = browser_args::strictString(call.args, {"selector"});
    const QString attribute = browser_args::strictString(call.args, {"attribute"});
    // Built before the checks so that a policy refusal and a failed driver call report the same
    // pair of values. The missing-argument replies do not use it.
    const Json echo{{"selector", json::toStdString(selector)}, {"attribute", json::toStdString(attribute)}};
    if (selector.trimmed().isEmpty())
        return settled(missingArgument("selector", "to retrieve element attribute"));
    if (attribute.trimmed().isEmpty())
        return settled(missingArgument("attribute", "name to retrieve from element"));
    // The policy sees the raw arguments under the tool's registered name, so that name has to
    // match the one the policy knows.
    const auto verdict = policy->evaluateToolCall(call.args, QStringLiteral("browser_get_element_attribute"));
    if (verdict.blocked) {
        const QString m = verdict.error.value_or(QStringLiteral("Blocked by security policy."));
        return settled(failed(m, m, echo));
    }
    return answered<BrowserGetElementAttributeResult>(
        [call, attribute, selector] {
            return call.driver->getElementAttribute(call.agentId, attribute.trimmed(), selector.trimmed());
        },
        [](const BrowserGetElementAttributeResult& r) {
            // An attribute without a value gives an empty block and still counts as a success.
            return pageBlock(r.value.value_or(QString()), QStringLiteral("attribute"), r.url);
        },
        QStringLiteral("Failed to retrieve element attribute: "), echo, true);
}

// The query is trimmed for the search, so " pay " looks for "pay", while the Json keeps the
// blanks. A query of blanks only is refused first.
QCoro::Task<AgentToolResult> findText(BrowserCall call) {
    const QString query = browser_args::strictString(call.args, {"query"});
    const bool caseSensitive = browser_args::strictBool(call.args, {"case_sensitive"}, false);
    if (query.trimmed().isEmpty()) return settled(missingArgument("query", "to find text on webpage"));
    return answered<BrowserFindTextResult>(
        [call, caseSensitive, query] {
            return call.driver->findText(call.agentId, caseSensitive, query.trimmed());
        },
        [](const BrowserFindTextResult& r) -> QString {
            // No match is a normal answer and not a failure. The text quotes r.query, the query as
            // the result reports it.
            if (!r.found) return QStringLiteral("No matches found for ") + quotedText(pageText(r.query));
            QStringList lines;
            for (const auto& m : r.matches)
                lines << QStringLiteral("- [") + m.tagName + QStringLiteral("] ") + quotedText(m.text) +
                             QStringLiteral(" (at ") + QString::number(m.x) + QStringLiteral(", ") +
                             QString::number(m.y) + u')';
            // The count comes from matchCount and the lines from matches, so the number shown is
            // not derived from the lines listed.
            return QStringLiteral("Found ") + QString::number(r.matchCount) +
                   QStringLiteral(" match(es) for ") + quotedText(pageText(r.query)) + QStringLiteral(":\n") +
                   pageBlock(lines.join(u'\n'), QStringLiteral("find_results"), r.url);
        },
        QStringLiteral("Failed to find text: "), Json{{"query", json::toStdString(query)}}, true);
}

// The whole message is the page's title wrapped by pageBlock, with no quoting or lead text around
// it.
QCoro::Task<AgentToolResult> getTitle(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::getTitle,
        [](const BrowserGetTitleResult& r) -> QString {
            return pageBlock(r.title, QStringLiteral("title"), r.url);
        },
        QStringLiteral("Failed to retrieve page title: "));
}

QCoro::Task<AgentToolResult> getUrl(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::getUrl, [](const BrowserGetUrlResult& r) -> QString { return r.url; },
        QStringLiteral("Failed to get current page URL: "));
}

// Formats the first five links and counts the rest. An empty list returns early, so no empty block
// is produced.
QCoro::Task<AgentToolResult> links(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::links,
        [](const BrowserLinksResult& r) -> QString {
            const int n = int(r.links.size());
            if (n == 0) return QStringLiteral("No links found on ") + r.url;
            QStringList lines;
            for (int i = 0; i < std::min(5, n); ++i)
                lines << QStringLiteral("- ") + quotedText(r.links[i].text) + QStringLiteral(": ") +
                             r.links[i].href;
            QString message = QStringLiteral("Found ") + QString::number(n) + QStringLiteral(" links on ") +
                              r.url + QStringLiteral(":\n") +
                              pageBlock(lines.join(u'\n'), QStringLiteral("links"), r.url);
            // The remainder line is added after the block, keeping the tool's own words apart from
            // the page's link texts: 12 links end in "...and 7 more".
            if (n > 5)
                message += QStringLiteral("\n...and ") + QString::number(n - 5) + QStringLiteral(" more");
            return message;
        },
        QStringLiteral("Failed to extract links: "));
}

}  // namespace tovik::rovivod_ai::browser_tools
