/*
 * Answers the agent's questions about processes, installed applications, disks and the network,
 * and starts applications. The reading tools follow one path: await the injected source, narrow
 * and order what it returned where the tool does so, then give back text lines together with a
 * JSON map of the same entries. Launching goes through a plan instead: the plan made for the
 * confirm card is kept under the call's arguments, checked once more and then handed to the
 * launcher. The title has to be asked for before the detail, because the title makes the plan that
 * the detail and the launch reuse.
 */
#include "rovivod_ai/src/domain/tools/system/process_tools.h"

#include "platform/json/json_getters.h"
#include "platform/text/trim.h"
#include "rovivod_ai/src/domain/tools/process/task_tool_support.h"
#include "rovivod_ai/src/domain/tools/system/fuzzy_match_helper.h"
#include "rovivod_ai/src/domain/tools/system/run_command_tool.h"
#include "rovivod_ai/src/domain/tools/visible_text.h"

#include <QSet>
#include <algorithm>

namespace tovik::rovivod_ai {
namespace {

using task_tools::firstText;

// Accepts an integer or a numeric string. Missing, unreadable and non-positive values give 100,
// and larger ones are capped: "40" gives 40, 0 gives 100 and 9999 gives 250.
int limitArgument(const ToolArguments& arguments) {
    std::optional<qint64> limit;
    if (arguments.is_object() && arguments.contains("limit")) {
        const Json& value = arguments["limit"];
        if (value.is_number_integer()) limit = value.get<qint64>();
        if (value.is_string()) {
            bool ok = false;
            const qint64 n = text::trim(json::toQString(value.get<std::string>())).toLongLong(&ok);
            if (ok) limit = n;
        }
    }
    if (!limit || *limit < 1) return 100;
    // The cap is applied in 64 bits, before the narrowing to int, so a huge number cannot wrap
    // around.
    return int(std::min<qint64>(*limit, 250));
}

// Removes one matching pair of quotes and the blanks inside it. The size check keeps a lone quote
// character from counting as both ends of a pair.
QString stripQuotes(const QString& value) {
    QString text = text::trim(value);
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text::trim(text.mid(1, text.size() - 2));
    return text;
}

}  // namespace

QCoro::Task<AgentToolResult> ListRunningProcessesTool::execute(ToolArguments arguments) {
    auto pending = _source->list();
    QList<RunningProcessEntry> processes = co_await std::move(pending);
    if (processes.isEmpty())
        co_return AgentToolResult::failure(QStringLiteral("No running processes were found."));
    const auto query = firstText(
        arguments, {"query", "name", "filter", "process", "proc", "search", "app", "application", "target"});
    if (query) {
        const QString q = query->toLower();
        QList<RunningProcessEntry> kept;
        // A number has to equal the whole PID, so "12" does not select PID 1234 by its number;
        // names match by substring or loosely.
        for (const RunningProcessEntry& p : processes)
            if (QString::number(p.pid) == q || p.name.toLower().contains(q) ||
                fuzzy_match_helper::isFuzzyMatch(p.name, q))
                kept.append(p);
        processes = kept;
        if (processes.isEmpty())
            co_return AgentToolResult::failure(QStringLiteral("No running processes matched \"") + *query +
                                               QStringLiteral("\"."));
    }
    // Largest memory first, so the cut below keeps the heaviest processes. An unknown size counts
    // as 0 and sorts to the end; name and then PID settle ties, which keeps the order the same
    // from call to call.
    std::stable_sort(processes.begin(), processes.end(),
                     [](const RunningProcessEntry& a, const RunningProcessEntry& b) {
                         const qint64 ma = a.memoryBytes.value_or(0), mb = b.memoryBytes.value_or(0);
                         if (ma != mb) return ma > mb;
                         const QString na = a.name.toLower(), nb = b.name.toLower();
                         if (na != nb) return na < nb;
                         return a.pid < b.pid;
                     });
    // Counted after the filter but before the cut, so the caller can tell from total_count that
    // entries were left out.
    const qsizetype total = processes.size();
    processes = processes.mid(0, limitArgument(arguments));
    QStringList lines;
    Json maps = Json::array();
    for (const RunningProcessEntry& p : processes) {
        lines.append(p.summaryLine());
        maps.push_back(p.toSummaryMap());
    }
    co_return AgentToolResult::ok(
        lines.join(u'\n'), Json{{"processes", maps}, {"count", processes.size()}, {"total_count", total}});
}

// Looks up by PID when one is given and ignores the name then; otherwise it looks up by name,
// which may yield several processes.
QCoro::Task<AgentToolResult> GetProcessInfoTool::execute(ToolArguments arguments) {
    std::optional<qint64> pid;
    for (const char* key : {"pid", "process_id", "processId", "id"}) {
        if (!arguments.is_object() || !arguments.contains(key)) continue;
        const Json& value = arguments[key];
        // An integer ends the search even when it is out of range; the check for values below 1
        // comes later.
        if (value.is_number_integer()) {
            pid = value.get<qint64>();
            break;
        }
        if (value.is_string()) {
            QString digits;
            // Keeps the digits only, so "PID 1234" reads as 1234. Text without digits fails the
            // conversion, and the next key is tried.
            for (const QChar c : json::toQString(value.get<std::string>()))
                if (c >= u'0' && c <= u'9') digits += c;
            bool ok = false;
            const qint64 n = digits.toLongLong(&ok);
            if (ok) {
                pid = n;
                break;
            }
        }
    }
    const auto name =
        firstText(arguments, {"name", "process", "process_name", "query", "proc", "app", "target"});
    if (!pid && !name)
        co_return AgentToolResult::failure(QStringLiteral("Missing required \"pid\" or \"name\" argument."));
    QList<RunningProcessEntry> found;
    if (pid) {
        if (*pid < 1)
            co_return AgentToolResult::failure(QStringLiteral("Process ID must be a positive integer."));
        auto pending = _source->findByPid(*pid);
        const auto one = co_await std::move(pending);
        if (!one)
            co_return AgentToolResult::failure(QStringLiteral("No running process found with PID ") +
                                               QString::number(*pid) + u'.');
        found.append(*one);
    } else {
        auto byName = _source->findByName(*name);
        found = co_await std::move(byName);
        // The loose comparison over the full process list runs only when the source's own name
        // lookup found nothing, so a direct hit is not diluted by similar names.
        if (found.isEmpty()) {
            auto all = _source->list();
            for (const RunningProcessEntry& p : co_await std::move(all))
                if (fuzzy_match_helper::isFuzzyMatch(p.name, *name)) found.append(p);
        }
        if (found.isEmpty())
            co_return AgentToolResult::failure(QStringLiteral("No running process found matching \"") +
                                               *name + QStringLiteral("\"."));
    }
    // A single match returns its detail map directly. Several are wrapped: "processes" holds them
    // all and "process" repeats the first, so a reader of the result has to handle both shapes.
    if (found.size() == 1)
        co_return AgentToolResult::ok(found.front().detailSummary(), found.front().toDetailMap());
    QStringList texts;
    Json maps = Json::array();
    for (const RunningProcessEntry& p : found) {
        texts.append(p.detailSummary());
        maps.push_back(p.toDetailMap());
    }
    co_return AgentToolResult::ok(texts.join(QStringLiteral("\n\n")),
                                  Json{{"process", maps[0]}, {"processes", maps}, {"count", found.size()}});
}

namespace {
// The order is the priority: the first key holding a non-blank string names the application.
const std::initializer_list<const char*> kApplicationKeys = {
    "application", "app",      "name",     "target",  "program", "executable",
    "path",        "software", "app_name", "appname", "process"};

std::optional<QString> applicationArgument(const ToolArguments& arguments) {
    if (!arguments.is_object()) return std::nullopt;
    for (const char* key : kApplicationKeys) {
        const auto it = arguments.find(key);
        // A value that is not a string is skipped rather than converted, and so is one that is
        // blank once its quotes are gone: an empty "app" beside "name": "gimp" gives gimp.
        if (it == arguments.end() || !it->is_string()) continue;
        const QString text = stripQuotes(json::toQString(it->get_ref<const std::string&>()));
        if (!text.isEmpty()) return text;
    }
    return std::nullopt;
}
}  // namespace

// Compares the last path component in lower case, with backslashes treated as slashes:
// "/usr/bin/Bash" is looked up as "bash". A trailing ".app" is tried without its four characters
// as well, so "bash.app" is blocked too. The entries have to stay lower case to be found.
bool LaunchApplicationTool::isBlockedTarget(const QString& application) {
    static const QSet<QString> blocked = {"bash",         "cmd",          "cmd.exe",     "cscript",
                                          "cscript.exe",  "curl",         "curl.exe",    "fish",
                                          "kill",         "killall",      "mshta",       "mshta.exe",
                                          "osascript",    "pkill",        "powershell",  "powershell.exe",
                                          "pwsh",         "pwsh.exe",     "reg",         "reg.exe",
                                          "regedit",      "regedit.exe",  "rm",          "rmdir",
                                          "rundll32",     "rundll32.exe", "sc",          "sc.exe",
                                          "schtasks",     "schtasks.exe", "sh",          "shutdown",
                                          "shutdown.exe", "sudo",         "taskkill",    "taskkill.exe",
                                          "wget",         "wscript",      "wscript.exe", "zsh"};
    QString name = text::trim(application);
    name.replace(u'\\', u'/');
    name = text::trim(name.mid(name.lastIndexOf(u'/') + 1)).toLower();
    if (blocked.contains(name)) return true;
    return name.endsWith(u".app") && blocked.contains(name.left(name.size() - 4));
}

// "arguments" wins over "args" unless it is absent or null. Each array item becomes one argument,
// with null and empty items dropped. A plain string is not split at blanks: "--new-window a.txt"
// stays a single argument.
QStringList LaunchApplicationTool::launchArguments(const ToolArguments& arguments) {
    QStringList args;
    if (!arguments.is_object()) return args;
    const Json value = arguments.contains("arguments") && !arguments["arguments"].is_null()
                           ? arguments["arguments"]
                           : (arguments.contains("args") ? arguments["args"] : Json());
    if (value.is_array()) {
        for (const Json& item : value) {
            if (item.is_null()) continue;
            const QString text = json::asText(item);
            if (!text.isEmpty()) args.append(text);
        }
    } else if (value.is_string()) {
        const QString text = text::trim(json::toQString(value.get<std::string>()));
        if (!text.isEmpty()) args.append(text);
    }
    return args;
}

// Without an application or a launcher the result is a default plan. The granted folders are asked
// for anew at each planning, so a plan reflects the grants of that moment.
LaunchPlan LaunchApplicationTool::planFor(const ToolArguments& arguments) const {
    const auto application = applicationArgument(arguments);
    if (!application || !_launcher) return LaunchPlan{};
    return _launcher->plan(*application, launchArguments(arguments), _grants ? _grants() : QStringList());
}

// Keeps plans by the dumped arguments, so identical arguments share one entry. `fresh` replaces a
// kept plan; otherwise a kept one is returned as it is, and a new one is made only when there is
// none.
LaunchPlan LaunchApplicationTool::shownPlan(const ToolArguments& arguments, bool fresh) const {
    const std::string key = json::dump(arguments);
    if (!fresh)
        if (const auto it = _shown.find(key); it != _shown.end()) return it->second;
    // Holds the store at eight plans, since a card that is never followed by a launch leaves its
    // plan behind. The one dropped is the container's first, not chosen by age; its call is simply
    // planned again if it still comes.
    if (_shown.size() >= 8 && !_shown.contains(key)) _shown.erase(_shown.begin());
    return _shown[key] = planFor(arguments);
}

// Plans for itself and leaves the kept plans alone, so asking for a refusal never changes what a
// card has shown. The launch repeats the check on the plan it really uses.
std::optional<QString> LaunchApplicationTool::refusal(const ToolArguments& arguments) const {
    const auto application = applicationArgument(arguments);
    if (!application) return QStringLiteral("Missing required \"application\" argument.");
    return refusalOf(*application, planFor(arguments));
}

std::optional<QString> LaunchApplicationTool::refusalOf(const QString& application,
                                                        const LaunchPlan& plan) const {
    const QString restricted =
        QStringLiteral("Refusing to launch a restricted command interpreter or system utility.");
    // The name the agent gave is tested before the plan, so a restricted name gets this message
    // even if the launcher has a refusal of its own.
    if (isBlockedTarget(application)) return restricted;
    if (plan.refusal) return plan.refusal;
    // The entry's own program counts too: an entry may wrap an interpreter under any name.
    if (plan.program.isEmpty() || isBlockedTarget(plan.program) ||
        RunCommandTool::isRestricted(RunCommandTool::executableBaseName(plan.program)))
        return restricted;
    return std::nullopt;
}

// A call that would be refused asks for no approval. Otherwise there is one confirm entry with an
// empty folder, since a launch is tied to no folder.
QList<FolderApproval> LaunchApplicationTool::approvalTargets(const ToolArguments& arguments) const {
    if (refusal(arguments)) return {};
    return {FolderApproval{FolderAccess::confirm, QString()}};
}

QString LaunchApplicationTool::confirmTitle(const ToolArguments& arguments) const {
    // Planned afresh, so a new card does not show a plan left over from an earlier call with the
    // same arguments.
    const LaunchPlan plan = shownPlan(arguments, true);
    return QStringLiteral("Open ") +
           visible::escaped(plan.application.isEmpty() ? QStringLiteral("an application") : plan.application);
}

QString LaunchApplicationTool::confirmDetail(const ToolArguments& arguments) const {
    // Reuses the title's plan, so that both parts of the card describe the same program.
    const LaunchPlan plan = shownPlan(arguments, false);
    if (plan.program.isEmpty()) return QStringLiteral("Start an application.");
    return visible::commandLine(plan.program, plan.arguments) + QStringLiteral("\nfrom ") +
           visible::escaped(plan.entryPath);
}

QCoro::Task<AgentToolResult> LaunchApplicationTool::execute(ToolArguments arguments) {
    const auto named = applicationArgument(arguments);
    if (!named)
        co_return AgentToolResult::failure(QStringLiteral("Missing required \"application\" argument."));
    const QString application = *named;
    // What the card showed, once; planned here only for a call no card was shown for.
    LaunchPlan plan;
    // The kept plan is launched rather than a new one, because installed entries or grants may
    // have changed since the card and the user agreed to what it showed. Erasing it makes it good
    // for one launch: a repeat of the same call is planned again.
    if (const auto shown = _shown.find(json::dump(arguments)); shown != _shown.end()) {
        plan = shown->second;
        _shown.erase(shown);
    } else {
        plan = planFor(arguments);
    }
    // Covers both branches above, so nothing reaches the launcher without the check on this exact
    // plan.
    if (auto refused = refusalOf(application, plan)) co_return AgentToolResult::failure(*refused);
    auto pending = _launcher->launch(std::move(plan));
    const LaunchedApplication launched = co_await std::move(pending);
    if (!launched.launched)
        co_return AgentToolResult::failure(launched.error.value_or(QStringLiteral("Could not launch \"") +
                                                                   application + QStringLiteral("\".")));
    const bool hasPath = launched.path && !launched.path->isEmpty();
    co_return AgentToolResult::ok(
        QStringLiteral("Launched ") + launched.application +
            (hasPath ? QStringLiteral(" (") + *launched.path + QStringLiteral(").") : QStringLiteral(".")),
        launched.toMap());
}

// Lists applications by name and, when it can be read, the default browser. The browser is an
// extra: it can be missing without failing the call, and it can answer a browser question alone
// when no application is left.
QCoro::Task<AgentToolResult> GetInstalledApplicationsTool::execute(ToolArguments arguments) {
    auto listing = _source->list();
    QList<InstalledApplicationEntry> apps = co_await std::move(listing);
    std::optional<DefaultWebBrowser> browser;
    if (_browser) {
        try {
            auto reading = _browser->read();
            browser = co_await std::move(reading);
        } catch (const std::exception&) {
            browser.reset();  // only hides the browser line
        }
    }
    if (apps.isEmpty() && !browser)
        co_return AgentToolResult::failure(QStringLiteral("No installed applications were found."));
    const auto query = firstText(
        arguments, {"query", "name", "filter", "application", "app", "search", "program", "target"});
    const bool browserQuestion = query && asksForDefaultBrowser(*query);
    if (query) {
        QList<InstalledApplicationEntry> kept;
        for (const InstalledApplicationEntry& app : apps) {
            // For a question about the default browser the query text is no application name, so
            // the filter keeps whatever looks like a browser instead of matching the words.
            const bool keep = browserQuestion ? looksLikeWebBrowser(app.name)
                                              : app.name.toLower().contains(query->toLower()) ||
                                                    fuzzy_match_helper::isFuzzyMatch(app.name, *query);
            if (keep) kept.append(app);
        }
        apps = kept;
    }
    // An empty list is still an answer when the question was about the default browser and that
    // browser is known.
    if (apps.isEmpty() && !(browserQuestion && browser)) {
        co_return AgentToolResult::failure(query ? QStringLiteral("No installed applications matched \"") +
                                                       *query + QStringLiteral("\".")
                                                 : QStringLiteral("No installed applications were found."));
    }
    std::stable_sort(apps.begin(), apps.end(),
                     [](const InstalledApplicationEntry& a, const InstalledApplicationEntry& b) {
                         const QString na = a.name.toLower(), nb = b.name.toLower();
                         if (na != nb) return na < nb;
                         return a.path.toLower() < b.path.toLower();
                     });
    const qsizetype total = apps.size();
    // Cut after sorting by name and path, so the limit keeps the alphabetically first entries, and
    // total_count still tells how many matched.
    apps = apps.mid(0, limitArgument(arguments));
    QStringList lines;
    Json data = Json::object();
    // Added whatever the query was, as the first line, and not included in "count".
    if (browser) {
        lines.append(QStringLiteral("Default web browser: ") + browser->summaryLine());
        data["default_web_browser"] = browser->toMap();
    }
    Json maps = Json::array();
    for (const InstalledApplicationEntry& app : apps) {
        lines.append(app.summaryLine());
        Json map{{"name", json::toStdString(app.name)}, {"path", json::toStdString(app.path)}};
        if (browser) {
            // The path decides when the browser has one; the name is compared only without a path.
            // Two entries of the same name are therefore told apart, and a differing path is not
            // overruled by an equal name.
            const QString browserPath = text::trim(browser->path.value_or(QString())).toLower();
            if ((!browserPath.isEmpty() && browserPath == app.path.toLower()) ||
                (browserPath.isEmpty() && app.name.toLower() == browser->name.toLower()))
                map["default_web_browser"] = true;
        }
        maps.push_back(std::move(map));
    }
    data["applications"] = std::move(maps);
    data["count"] = apps.size();
    data["total_count"] = total;
    co_return AgentToolResult::ok(lines.join(u'\n'), std::move(data));
}

// The drive is optional and goes to the source as given, even when absent. An empty answer
// therefore means an unknown drive in one case and no drives at all in the other.
QCoro::Task<AgentToolResult> GetDiskUsageTool::execute(ToolArguments arguments) {
    const auto drive =
        firstText(arguments, {"drive", "path", "volume", "mount", "disk", "storage", "target", "folder"});
    auto pending = _source->read(drive);
    const QList<DiskUsageEntry> entries = co_await std::move(pending);
    if (entries.isEmpty())
        co_return AgentToolResult::failure(drive ? QStringLiteral("Drive not found: ") + *drive
                                                 : QStringLiteral("No drives were found."));
    QStringList lines;
    Json maps = Json::array();
    for (const DiskUsageEntry& entry : entries) {
        lines.append(entry.summary());
        maps.push_back(entry.toMap());
    }
    co_return AgentToolResult::ok(lines.join(u'\n'), Json{{"drives", maps}, {"count", entries.size()}});
}

// Takes no arguments into account; the text and the map come from one snapshot, so they agree.
QCoro::Task<AgentToolResult> GetNetworkStatusTool::execute(ToolArguments) {
    auto pending = _source->read();
    const NetworkStatusSnapshot snapshot = co_await std::move(pending);
    co_return AgentToolResult::ok(snapshot.summary(), snapshot.toMap());
}

}  // namespace tovik::rovivod_ai
