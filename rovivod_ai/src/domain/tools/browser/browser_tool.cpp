/*
 * Shared ground of the browser tools: reading arguments, building results, marking page text,
 * asking for confirmation and wording tab and page results. The readers in browser_args all go
 * through pick and differ in what they do with a value of the wrong kind: convert it, throw or
 * take it as false. Text that came from a page passes through pageText, pageBlock or pageData
 * before it reaches the agent as untrusted content. BrowserTool::execute bundles driver, arguments
 * and agent into a BrowserCall for the body function.
 */
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include <cmath>

namespace tovik::rovivod_ai {

namespace browser_args {

// Returns the first key that is present and not null, so {"name": null, "cookie_name": "x"} gives
// "x". The pointer leads into args and is good only while args lives unchanged.
const Json* pick(const Json& args, Keys keys) {
    if (!args.is_object()) return nullptr;
    for (const char* key : keys) {
        const auto it = args.find(key);
        if (it != args.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// The lenient reader: 5 becomes "5" and an object becomes its JSON text. The fallback is for an
// absent or null value and is returned untrimmed; an empty string is returned as empty.
QString text(const Json& args, Keys keys, const QString& fallback, bool trim) {
    const Json* v = pick(args, keys);
    if (!v) return fallback;
    const QString t =
        v->is_string() ? json::toQString(v->get_ref<const std::string&>()) : json::toQString(json::dump(*v));
    return trim ? t.trimmed() : t;
}

QString strictString(const Json& args, Keys keys, const QString& fallback) {
    const Json* v = pick(args, keys);
    if (!v) return fallback;
    // The error names the first key of the list, even when the value was found under a later one.
    if (!v->is_string())
        throw BrowserArgumentError(std::string("a text argument was given another kind: ") + *keys.begin());
    return json::toQString(v->get_ref<const std::string&>());
}

// Absent and null give nullopt, but a value of another kind throws, the string "5" included.
std::optional<qint64> number(const Json& args, Keys keys) {
    const Json* v = pick(args, keys);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return qint64(std::min<std::uint64_t>(v->get<std::uint64_t>(), INT64_MAX));
    if (v->is_number_float()) {
        // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(v->get<double>());
        if (!std::isfinite(d)) throw BrowserArgumentError("a number argument is not finite");
        // Converting a double beyond the range of qint64 is undefined, so it is held to a bound
        // just inside that range: 1e30 becomes 9000000000000000000.
        return qint64(std::clamp(d, -9.0e18, 9.0e18));
    }
    throw BrowserArgumentError(std::string("a number argument was given another kind: ") + *keys.begin());
}

// The fallback covers an absent or null value; a wrong kind still throws from the call inside.
qint64 number(const Json& args, Keys keys, qint64 fallback) {
    return number(args, keys).value_or(fallback);
}

bool strictBool(const Json& args, Keys keys, bool fallback) {
    const Json* v = pick(args, keys);
    if (!v) return fallback;
    if (!v->is_boolean())
        throw BrowserArgumentError(std::string("a boolean argument was given another kind: ") +
                                   *keys.begin());
    return v->get<bool>();
}

// Unlike strictBool, this does not throw: the string "true" or the number 1 counts as false.
bool flag(const Json& args, Keys keys) {
    const Json* v = pick(args, keys);
    return v && v->is_boolean() && v->get<bool>();
}

}  // namespace browser_args

// Selector has to be a string, while text takes any kind. Nothing here demands a target or a full
// pair of coordinates; missingPointerTarget is the answer for a caller that finds none.
PointerTarget PointerTarget::read(const Json& args) {
    return {browser_args::strictString(args, {"selector"}), browser_args::text(args, {"text"}),
            browser_args::number(args, {"x"}), browser_args::number(args, {"y"})};
}

Json PointerTarget::echo() const {
    Json out = Json::object();
    if (!selector.isEmpty()) out["selector"] = json::toStdString(selector);
    if (!text.isEmpty()) out["text"] = json::toStdString(text);
    // Tests presence, not value, so a coordinate of 0 is echoed.
    if (x) out["x"] = *x;
    if (y) out["y"] = *y;
    return out;
}

// Echoes just the texts that are not empty, and an index whenever one is given, 0 included.
Json elementEcho(std::initializer_list<std::pair<const char*, QString>> texts, std::optional<qint64> index) {
    Json out = Json::object();
    for (const auto& [key, text] : texts)
        if (!text.isEmpty()) out[key] = json::toStdString(text);
    if (index) out["index"] = *index;
    return out;
}

namespace browser_tools {

AgentToolResult missingPointerTarget() {
    return failed(
        QStringLiteral("Must provide at least one target: \"selector\", \"text\", or \"x\" and \"y\" "
                       "coordinates."),
        QStringLiteral("Missing target specification"));
}

// `purpose` continues the sentence after the quoted key and gets the full stop added, so it is
// passed without one.
AgentToolResult missingArgument(const char* key, const char* purpose) {
    const QString name = QString::fromLatin1(key);
    return failed(QStringLiteral("Missing required argument: ") + quotedText(name) + u' ' +
                      QString::fromLatin1(purpose) + u'.',
                  name + QStringLiteral(" must not be empty"));
}

AgentToolResult failed(const QString& message, const QString& error, const Json& echo) {
    AgentToolResult r = AgentToolResult::failure(message);
    r.data = Json::object();
    r.data["error"] = json::toStdString(error);
    // Copied after "error" is set, so an echo entry with that name would replace it. The echo is
    // walked by key and therefore has to be an object, or null, which adds nothing.
    for (auto it = echo.begin(); it != echo.end(); ++it) r.data[it.key()] = it.value();
    return r;
}

// Lets a body that is not a coroutine answer at once with a result it already has, as setStorage
// does for a missing key.
QCoro::Task<AgentToolResult> settled(AgentToolResult result) {
    co_return result;
}

QString pageText(const QString& text) {
    static const BrowserSecurityPolicy policy;
    return policy.markUntrustedText(text);
}

QString pageBlock(const QString& text, const QString& type, const QString& source) {
    static const BrowserSecurityPolicy policy;
    return policy.wrapUntrustedWebContent(text, type, source);
}

// Walks the value recursively and marks each string in it; object keys, numbers, booleans and null
// stay as they are. In {"title": "t", "status": 200} just "t" changes. The argument is a copy, so
// each child can be moved out and its slot refilled.
Json pageData(Json data) {
    if (data.is_string())
        return json::toStdString(pageText(json::toQString(data.get_ref<const std::string&>())));
    if (data.is_object() || data.is_array())
        for (auto& v : data) v = pageData(std::move(v));
    return data;
}

}  // namespace browser_tools

QCoro::Task<AgentToolResult> BrowserTool::execute(ToolArguments arguments, QString agentId, QString) {
    // Called inside the coroutine, so an argument error thrown by the body is kept in the returned
    // task and surfaces when that is awaited.
    auto running = _body(BrowserCall{_driver, std::move(arguments), std::move(agentId)});
    co_return co_await running;
}

// The title, the detail and the need to confirm all derive from this one evaluation, done afresh
// on each call, so they agree as long as they are asked about the same arguments.
BrowserSecurityEvaluation BrowserConfirmedTool::verdict(const ToolArguments& arguments) const {
    return _policy.evaluateToolCall(arguments, name());
}

// An empty list means that nothing needs approval; otherwise a single entry of the confirm kind
// stands for the whole call.
QList<FolderApproval> BrowserConfirmedTool::approvalTargets(const ToolArguments& arguments) const {
    if (!confirmThisCall(arguments)) return {};
    return {FolderApproval{FolderAccess::confirm, QString()}};
}

bool BrowserConfirmedTool::confirmThisCall(const ToolArguments& arguments) const {
    return verdict(arguments).requiresConfirmation;
}

QString BrowserConfirmedTool::confirmTitle(const ToolArguments& arguments) const {
    return verdict(arguments).title;
}

QString BrowserConfirmedTool::confirmDetail(const ToolArguments& arguments) const {
    return verdict(arguments).detail;
}

QString browserTabListText(const BrowserTabManagerResult& result) {
    QStringList lines;
    // The active tab starts with "* " and the others with two spaces, which keeps the indexes
    // aligned. Titles and addresses come from pages, so the whole list is wrapped as one block.
    for (const auto& tab : result.tabs)
        lines << (tab.index == result.activeTabIndex ? QStringLiteral("* ") : QStringLiteral("  ")) + u'[' +
                     QString::number(tab.index) + QStringLiteral("] ") + quotedText(tab.title) +
                     QStringLiteral(" (") + tab.url + u')';
    return browser_tools::pageBlock(lines.join(u'\n'), QStringLiteral("tab_list"), QString());
}

QString browserTabSummaryText(const BrowserTabManagerResult& result) {
    // Follows "Active tab is now " or similar, as in "[1] (3/8 tabs open)" with the list on the
    // next line. The 8 is fixed text, not taken from the result.
    return u'[' + QString::number(result.activeTabIndex) + QStringLiteral("] (") +
           QString::number(result.tabs.size()) + QStringLiteral("/8 tabs open)\n") +
           browserTabListText(result);
}

AgentToolResult browserOpenToolResult(const BrowserOpenResult& r) {
    // Concatenation, not QString::arg: page addresses hold "%NN" escapes.
    const QString status = QString::number(r.status);
    // Tested before the status: a sign-in request with status 401 would otherwise fall through to
    // the failure at the end.
    if (r.httpAuth) {
        QString site = r.httpAuth->host;
        if (site.isEmpty()) site = r.url;
        if (site.isEmpty()) site = QStringLiteral("this site");
        const QString kind = r.httpAuth->isProxy ? QStringLiteral("proxy") : QStringLiteral("site");
        return AgentToolResult::ok(QStringLiteral("HTTP authentication is required for ") + site +
                                       QStringLiteral(". A sign-in dialog is open for the ") + kind +
                                       QStringLiteral(" (status: ") + status +
                                       QStringLiteral("). It closes when a different website is opened."),
                                   r.toJson());
    }
    // Redirect codes count as opened too: 200 to 399 succeed, while 0 or 404 goes on to the
    // failure below.
    if (r.status >= 200 && r.status < 400) {
        const QString message =
            r.title.isEmpty()
                ? QStringLiteral("Opened ") + r.url + QStringLiteral(" (status: ") + status + u')'
                : QStringLiteral("Opened ") + r.url + QStringLiteral(" (") +
                      quotedText(BrowserSecurityPolicy().markUntrustedText(r.title)) +
                      QStringLiteral(", status: ") + status + u')';
        return AgentToolResult::ok(message, r.toJson());
    }
    const QString detail = r.error.isEmpty() ? QString() : QStringLiteral(" (") + r.error + u')';
    AgentToolResult out = AgentToolResult::failure(QStringLiteral("Page did not finish loading: ") + r.url +
                                                   detail + QStringLiteral(" (status: ") + status +
                                                   QStringLiteral("). The navigation was left running."));
    // Attached separately, since failure is given just the message; address, status and error thus
    // reach the caller as data as well.
    out.data = r.toJson();
    return out;
}

}  // namespace tovik::rovivod_ai
