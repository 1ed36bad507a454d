// The browser-state tools: cookies (names and domains only), web storage, console messages and
// failed requests of the agent's active tab.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

#include "platform/regex/regex.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// Turns an empty argument into "not given", so the driver and the message code can test for a
// filter without also testing for empty text.
std::optional<QString> noneIfEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A list gives its non-empty trimmed texts; a string is split at runs of commas and white space.
std::optional<QStringList> cookieList(const Json& args, browser_args::Keys keys) {
    // The result tells "no filter" (nullopt) from a list that came out empty: an array of blanks
    // gives an empty list, whereas a blank string gives nullopt.
    const Json* v = browser_args::pick(args, keys);
    if (!v) return std::nullopt;
    QStringList out;
    if (v->is_array()) {
        for (const Json& item : *v) {
            // Items that are not strings are taken as their JSON text, so ["a ", 5, null, ""]
            // gives "a" and "5". Null needs its own test below because its JSON text, "null", is
            // not empty.
            const QString t = (item.is_string() ? json::toQString(item.get_ref<const std::string&>())
                                                : json::toQString(json::dump(item)))
                                  .trimmed();
            if (!t.isEmpty() && !item.is_null()) out.append(t);
        }
        return out;
    }
    if (!v->is_string()) return std::nullopt;
    const QString s = json::toQString(v->get_ref<const std::string&>());
    if (s.trimmed().isEmpty()) return std::nullopt;
    // Static, so the pattern is compiled once. "a, b,,c" splits into a, b and c; a separator at
    // either end of the text leaves an empty piece, which the loop drops.
    static const Regex separators(QStringLiteral("[,\\s]+"));
    for (const QString& piece : separators.split(s))
        if (!piece.isEmpty()) out.append(piece);
    return out;
}

// Keeps a sentence whole when the result has no address, as in "No cookies found for current
// context."
QString orPlace(const QString& url, const char* fallback) {
    return url.isEmpty() ? QString::fromUtf8(fallback) : url;
}

// The reading of the active tab's recent records (console messages, failed requests): `none` and
// the address without any, else `found` over the first five `lines` as page text of `type`.
AgentToolResult recentRecords(const QStringList& lines, qint64 count, const QString& url, const Json& data,
                              const QString& none, const QString& found, const QString& type) {
    // The branch looks at the lines, not at the count, so a result without records gets the `none`
    // sentence whatever its count says.
    if (lines.isEmpty()) return AgentToolResult::ok(none + orPlace(url, "current session") + u'.', data);
    // `found` has to end with an open parenthesis, since the address and "): " follow it. With a
    // count of 7, the first five lines are joined by " | " and " ..." marks the rest; the full
    // records travel in the data, whose strings pageData marks as page text.
    return AgentToolResult::ok(found + url + QStringLiteral("): ") +
                                   pageBlock(lines.mid(0, 5).join(QStringLiteral(" | ")) +
                                                 (count > 5 ? QStringLiteral(" ...") : QString()),
                                             type, url),
                               pageData(data));
}

}  // namespace

QCoro::Task<AgentToolResult> getCookies(BrowserCall call) {
    const auto urls = cookieList(call.args, {"urls", "url"});
    const auto names = cookieList(call.args, {"names", "name"});
    // This function is no coroutine: it returns the task and its locals are gone, so the lambdas
    // capture by value. References would dangle if the driver call were resumed later.
    return reported<BrowserGetCookiesResult>(
        [call, names, urls] { return call.driver->getCookies(call.agentId, names, urls); },
        [](const BrowserGetCookiesResult& r) {
            if (r.cookies.isEmpty())
                return AgentToolResult::ok(
                    QStringLiteral("No cookies found for ") + orPlace(r.url, "current context") + u'.',
                    r.toJson());
            // The message shows at most ten names and no values. With a count of 12, ten names are
            // followed by ", ...".
            QStringList shown;
            for (int i = 0; i < std::min<qsizetype>(10, r.cookies.size()); ++i)
                shown.append(r.cookies[i].name);
            // arg fills in the count before the address is appended, so a "%20" in the address is
            // not taken for a place marker.
            return AgentToolResult::ok(QStringLiteral("Found %1 cookies for ").arg(r.count) + r.url +
                                           QStringLiteral(": [") + shown.join(QStringLiteral(", ")) +
                                           (r.count > 10 ? QStringLiteral(", ...") : QString()) + u']',
                                       r.toJson());
        },
        QStringLiteral("Failed to retrieve cookies: "));
}

namespace {

// Serves as the body of BrowserClearCookiesTool. The keys read for name and domain have to match
// those in clearsAll, which decides from them whether the user is asked first.
QCoro::Task<AgentToolResult> clearCookies(BrowserCall call) {
    const auto name = noneIfEmpty(browser_args::text(call.args, {"name", "cookie_name"}));
    const auto domain = noneIfEmpty(browser_args::text(call.args, {"domain"}));
    const auto path = noneIfEmpty(browser_args::text(call.args, {"path"}));
    return answered<BrowserClearCookiesResult>(
        [call, domain, name, path] { return call.driver->clearCookies(call.agentId, domain, name, path); },
        [](const BrowserClearCookiesResult& r) {
            // The wording follows the filters reported in the result, not the arguments. The order
            // matters: once this case is past, at least one of name and domain is set, which is
            // what allows the next case to dereference domain.
            if (!r.name && !r.domain)
                return QStringLiteral("Cleared all cookies (%1 cookies) for the browser context.")
                    .arg(r.count);
            if (!r.name)
                return QStringLiteral("Cleared %1 cookies for domain ").arg(r.count) + quotedText(*r.domain) +
                       u'.';
            // A result with both a name and a domain lands here too and is described by its name.
            return QStringLiteral("Cleared cookie ") + quotedText(*r.name) + QStringLiteral(" for ") + r.url +
                   u'.';
        },
        QStringLiteral("Failed to clear cookies: "));
}

// Runs clearCookies through the execute of BrowserTool and adds a confirmation that depends on the
// arguments: a call that narrows the clearing by name or domain is not confirmed, one that does
// neither is.
class BrowserClearCookiesTool final : public BrowserTool {
  public:
    explicit BrowserClearCookiesTool(std::shared_ptr<BrowserService> d)
        : BrowserTool("browser_clear_cookies", std::move(d), clearCookies) {}
    // Clearing every cookie signs the agent's browser out of every site: the user confirms it.
    bool requiresApproval() const override { return true; }
    bool confirmThisCall(const ToolArguments& args) const override { return clearsAll(args); }
    QString confirmTitle(const ToolArguments&) const override {
        return QStringLiteral("Clear all cookies of the agent's browser?");
    }
    QString confirmDetail(const ToolArguments&) const override {
        return QStringLiteral("The agent's browser will be signed out of every site it is signed in to.");
    }
    QString confirmCategory(const ToolArguments&) const override { return QStringLiteral("Cookies"); }

  private:
    // Path is not looked at: {"path": "/x"} is confirmed just like {} or {"name": ""}, while
    // {"name": "sid"} is not. A new filter in clearCookies does not change this test by itself.
    static bool clearsAll(const ToolArguments& args) {
        return browser_args::text(args, {"name", "cookie_name"}).isEmpty() &&
               browser_args::text(args, {"domain"}).isEmpty();
    }
};

}  // namespace

QCoro::Task<AgentToolResult> getStorage(BrowserCall call) {
    const QString type = browser_args::text(call.args, {"type", "storage_type"}, QStringLiteral("local"));
    const auto key = noneIfEmpty(browser_args::text(call.args, {"key"}));
    // Echoed with a failure. The key is always present, as null when none was given, so a reader
    // can tell a read of the whole storage from a read of one key.
    const Json echo{{"type", json::toStdString(type)},
                    {"key", key ? Json(json::toStdString(*key)) : Json(nullptr)}};
    return answered<BrowserGetStorageResult>(
        [call, key, type] { return call.driver->getStorage(call.agentId, key, type); },
        [key](const BrowserGetStorageResult& r) {
            // The key captured from the arguments separates a read of the whole storage from a
            // read of one key. r.type is put before "Storage", so "local" reads as "localStorage".
            if (!key)
                return QStringLiteral("Read ") + r.type +
                       QStringLiteral("Storage (%1 keys) on ").arg(r.count) + r.url + u'.';
            // Tests whether there is a value, not whether it is empty: a present but empty string
            // counts as found.
            if (!r.value)
                return QStringLiteral("Key ") + quotedText(*key) + QStringLiteral(" not found in ") + r.type +
                       QStringLiteral("Storage.");
            // A stored value was written by the page, so it is marked as page text before it
            // enters the message.
            return QStringLiteral("Read ") + r.type + QStringLiteral("Storage[") + quotedText(*key) +
                   QStringLiteral("]: ") + pageText(*r.value);
        },
        QStringLiteral("Failed to read storage: "), echo);
}

QCoro::Task<AgentToolResult> setStorage(BrowserCall call) {
    const QString key = browser_args::text(call.args, {"key"});
    // Left untrimmed because white space can be part of the value. An empty value passes as well,
    // since just the key is required, and a value that is not a string is stored as its JSON text.
    const QString value = browser_args::text(call.args, {"value"}, QString(), false);
    const QString type = browser_args::text(call.args, {"type", "storage_type"}, QStringLiteral("local"));
    if (key.isEmpty())
        return settled(failed(QStringLiteral("Missing required argument: ") + quotedText("key") + u'.',
                              QStringLiteral("key is required")));
    // The echo names key and type but leaves the value out of the failure data.
    return answered<BrowserSetStorageResult>(
        [call, key, type, value] { return call.driver->setStorage(call.agentId, key, type, value); },
        [](const BrowserSetStorageResult& r) {
            return QStringLiteral("Updated ") + r.type + QStringLiteral("Storage[") + quotedText(r.key) +
                   QStringLiteral("] on ") + r.url + u'.';
        },
        QStringLiteral("Failed to update storage: "),
        Json{{"key", json::toStdString(key)}, {"type", json::toStdString(type)}});
}

// Reads the console messages of the agent's page, with an optional level. A wrong kind for limit
// or clear throws while the arguments are read, before the driver is asked to fetch or clear
// anything.
QCoro::Task<AgentToolResult> getConsoleLogs(BrowserCall call) {
    const auto level = noneIfEmpty(browser_args::text(call.args, {"level", "type"}));
    const qint64 limit = browser_args::number(call.args, {"limit"}, 50);
    const bool clear = browser_args::strictBool(call.args, {"clear"}, false);
    return reported<BrowserGetConsoleLogsResult>(
        [call, clear, level, limit] {
            // The driver takes an int, so the limit is clamped before the cast: 5000000000 becomes
            // 2147483647 instead of wrapping to 705032704. Negative limits within range go to the
            // driver unchanged, and the echo keeps the number as given.
            return call.driver->getConsoleLogs(call.agentId, clear, level,
                                               int(std::clamp<qint64>(limit, INT_MIN, INT_MAX)));
        },
        [](const BrowserGetConsoleLogsResult& r) {
            QStringList lines;
            // One line per message, such as "[ERROR] text"; recentRecords does the cutting to
            // five.
            for (const auto& log : r.logs)
                lines.append(u'[' + log.type.toUpper() + QStringLiteral("] ") + log.text);
            return recentRecords(lines, r.count, r.url, r.toJson(),
                                 QStringLiteral("No console messages recorded for "),
                                 QStringLiteral("Retrieved %1 console messages (").arg(r.count),
                                 QStringLiteral("console_logs"));
        },
        QStringLiteral("Failed to retrieve console logs: "),
        Json{{"level", level ? Json(json::toStdString(*level)) : Json(nullptr)}, {"limit", limit}});
}

// Same course as getConsoleLogs without the level: strict reading of the arguments, a clamped
// limit, one line per record, and recentRecords for the text.
QCoro::Task<AgentToolResult> getNetworkErrors(BrowserCall call) {
    const qint64 limit = browser_args::number(call.args, {"limit"}, 50);
    const bool clear = browser_args::strictBool(call.args, {"clear"}, false);
    return reported<BrowserGetNetworkErrorsResult>(
        [call, clear, limit] {
            return call.driver->getNetworkErrors(call.agentId, clear,
                                                 int(std::clamp<qint64>(limit, INT_MIN, INT_MAX)));
        },
        [](const BrowserGetNetworkErrorsResult& r) {
            QStringList lines;
            // Each record reads as method, address and reason, with the reason in parentheses.
            for (const auto& e : r.errors)
                lines.append(e.method + u' ' + e.url + QStringLiteral(" (") + e.errorText + u')');
            return recentRecords(
                lines, r.count, r.url, r.toJson(), QStringLiteral("No network errors recorded for "),
                QStringLiteral("Found %1 network error(s) (").arg(r.count), QStringLiteral("network_errors"));
        },
        QStringLiteral("Failed to retrieve network errors: "), Json{{"limit", limit}});
}

}  // namespace tovik::rovivod_ai::browser_tools

namespace tovik::rovivod_ai {

// The class has internal linkage, so this factory is how other translation units obtain the tool.
std::shared_ptr<AgentTool> makeBrowserClearCookiesTool(std::shared_ptr<BrowserService> d) {
    return std::make_shared<browser_tools::BrowserClearCookiesTool>(std::move(d));
}

}  // namespace tovik::rovivod_ai
