// The navigation and tab tools.
#include "rovivod_ai/src/domain/tools/browser/browser_tool.h"

namespace tovik::rovivod_ai::browser_tools {

namespace {

// "Navigated back to <url> ("<title>", status: 200)".
QString historyStepText(const QString& lead, const BrowserBackResult& r) {
    return lead + r.url + QStringLiteral(" (") + quotedText(pageText(r.title)) +
           QStringLiteral(", status: ") + QString::number(r.status) + u')';
}

bool isWebAddress(const QString& url) {
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

}  // namespace

// This is a plain function and not a coroutine: it returns a task made by settled or reported. The
// early refusal therefore has to be wrapped in settled, and the address is checked before the
// driver is asked for anything.
QCoro::Task<AgentToolResult> openUrl(BrowserCall call) {
    const QString url = browser_args::text(call.args, {"url"});
    if (url.isEmpty() || !isWebAddress(url)) {
        const QString m = QStringLiteral("URL must begin with http:// or https://");
        return settled(failed(m, m, Json{{"url", json::toStdString(url)}}));
    }
    // The lambda captures call and url by value, since both are locals of a function that returns
    // before the task has to be finished.
    return reported<BrowserOpenResult>([call, url] { return call.driver->open(call.agentId, url); },
                                       browserOpenToolResult,
                                       QStringLiteral("Failed to open ") + url + QStringLiteral(": "),
                                       Json{{"url", json::toStdString(url)}});
}

QCoro::Task<AgentToolResult> back(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::back,
        [](const BrowserBackResult& r) { return historyStepText(QStringLiteral("Navigated back to "), r); },
        QStringLiteral("Failed to navigate back: "));
}

// The formatter hands its result to historyStepText, which takes a BrowserBackResult, so the
// forward result must stay the same type as that or convertible to it.
QCoro::Task<AgentToolResult> forward(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::forward,
        [](const BrowserForwardResult& r) {
            return historyStepText(QStringLiteral("Navigated forward to "), r);
        },
        QStringLiteral("Failed to navigate forward: "));
}

QCoro::Task<AgentToolResult> reload(BrowserCall call) {
    const qint64 tabIndex = browser_args::number(call.args, {"tab_index"}, -1);
    browser_args::strictBool(call.args, {"ignore_cache"}, false);
    return answered<BrowserReloadResult>(
        [call] { return call.driver->reload(call.agentId); },
        [tabIndex](const BrowserReloadResult& r) -> QString {
            const QString which =
                (tabIndex == -1 ? QStringLiteral("active tab [") : QStringLiteral("tab [")) +
                QString::number(r.reloadedTabIndex) + u']';
            return QStringLiteral("Reloaded ") + which + u' ' + quotedText(pageText(r.title)) +
                   QStringLiteral(" (") + r.url + QStringLiteral(", status: ") + QString::number(r.status) +
                   u')';
        },
        QStringLiteral("Failed to reload: "), Json{{"tab_index", tabIndex}});
}

// The fallback of -1 applies when none of the five argument names gives a number. The requested
// delta is kept as qint64 for the message and the Json.
QCoro::Task<AgentToolResult> navigateHistory(BrowserCall call) {
    const qint64 delta =
        browser_args::number(call.args, {"delta", "steps", "step", "offset", "entry_index"}, -1);
    return answered<BrowserNavigationHistoryResult>(
        [call, delta] {
            // The value is brought into int range before the cast, so -3000000000 becomes INT_MIN
            // instead of wrapping to a positive step.
            return call.driver->navigateHistory(call.agentId,
                                                int(std::clamp<qint64>(delta, INT_MIN, INT_MAX)));
        },
        [delta](const BrowserNavigationHistoryResult& r) -> QString {
            return QStringLiteral("Navigated history (") + QString::number(delta) +
                   QStringLiteral("): Now at ") + r.url + QStringLiteral(" (") +
                   quotedText(pageText(r.title)) + QStringLiteral(", status: ") + QString::number(r.status) +
                   u')';
        },
        QStringLiteral("Failed to navigate history: "), Json{{"delta", delta}});
}

// One entry point for six tab actions. The arguments are checked here, per action, and a single
// manageTabs call then carries action, index and address together; a new action needs an entry in
// the list, a word in the error message and support in the service.
QCoro::Task<AgentToolResult> tabManager(BrowserCall call) {
    const QString action = browser_args::text(call.args, {"action"}).toLower();
    const qint64 tabIndex = browser_args::number(call.args, {"tab_index"}, -1);
    const QString url = browser_args::text(call.args, {"url"});
    static const QStringList actions = {"list_tabs", "get_active_tab", "switch_tab",
                                        "new_tab",   "duplicate_tab",  "close_tab"};
    // The action was lowercased above, so "New_Tab" passes. This check comes first because the two
    // after it compare against exact action names.
    if (!actions.contains(action)) {
        const QString m =
            QStringLiteral("Invalid action ") + quotedText(action) +
            QStringLiteral(
                ". Must be list_tabs, get_active_tab, switch_tab, new_tab, duplicate_tab, or close_tab.");
        return settled(failed(m, m));
    }
    // A missing index reads as -1, which would not name a tab to switch to, so switch_tab is the
    // one action here that insists on an index.
    if (action == QLatin1String("switch_tab") && tabIndex < 0) {
        const QString m = QStringLiteral("tab_index must be >= 0 for switch_tab.");
        return settled(failed(m, m));
    }
    // An empty address is allowed for new_tab, and an address given with another action is passed
    // on without this check.
    if (action == QLatin1String("new_tab") && !url.isEmpty() && !isWebAddress(url)) {
        const QString m = QStringLiteral("URL must begin with http:// or https:// when specified.");
        return settled(failed(m, m));
    }
    return answered<BrowserTabManagerResult>(
        [call, action, tabIndex, url] {
            // Any negative index becomes -1, and one above the int range becomes INT_MAX, so the
            // cast cannot turn a huge index into a valid-looking small one.
            return call.driver->manageTabs(call.agentId, action,
                                           int(std::clamp<qint64>(tabIndex, -1, INT_MAX)), url);
        },
        [action](const BrowserTabManagerResult& r) {
            return QStringLiteral("Tab Manager (") + action + QStringLiteral("): Active tab is ") +
                   browserTabSummaryText(r);
        },
        QStringLiteral("Failed to execute ") + action + QStringLiteral(": "),
        Json{{"action", json::toStdString(action)}}, true);
}

QCoro::Task<AgentToolResult> getActiveTab(BrowserCall call) {
    return answeredCall(
        call, &BrowserService::getActiveTab,
        [](const BrowserActiveTabResult& r) -> QString {
            // With the second of three tabs active and a tabIndex of 1, the text starts "Active
            // tab is [1]" and ends "[3 tabs open]". The title is page content, so it goes through
            // pageBlock labelled with its source address.
            return QStringLiteral("Active tab is [") + QString::number(r.tabIndex) + QStringLiteral("] ") +
                   pageBlock(quotedText(r.title), QStringLiteral("title"), r.url) + QStringLiteral(" (") +
                   r.url + QStringLiteral(") [") + QString::number(r.totalTabs) +
                   QStringLiteral(" tabs open]");
        },
        QStringLiteral("Failed to get active tab: "));
}

namespace {

// A tool that acts on one tab by its index (-1: the active one) and answers with the tabs left.
using TabCall = QCoro::Task<BrowserTabManagerResult> (BrowserService::*)(QString, int);

// Shared body of closeTab and duplicateTab. The caller supplies the service method and two
// wordings: done opens the success message, and failedTo is the verb placed between "Failed to "
// and " tab: ".
QCoro::Task<AgentToolResult> onTab(const BrowserCall& call, TabCall act, const QString& done,
                                   const QString& failedTo) {
    const qint64 tabIndex = browser_args::number(call.args, {"tab_index"}, -1);
    // This must agree with the clamp below: -4 is shown as "(active)" and sent as -1, while 2 is
    // shown as "[2]" and sent as 2.
    const QString which = tabIndex < 0 ? QStringLiteral("(active)") : u'[' + QString::number(tabIndex) + u']';
    // call, done and failedTo are references, so the lambdas take copies of what they need and do
    // not depend on the caller's objects when they run later.
    return answered<BrowserTabManagerResult>(
        [driver = call.driver, agentId = call.agentId, act, tabIndex] {
            // The raw pointer is fetched because ->* is applied to a plain object pointer here;
            // the captured driver keeps the service alive.
            return (driver.get()->*act)(agentId, int(std::clamp<qint64>(tabIndex, -1, INT_MAX)));
        },
        [done, which](const BrowserTabManagerResult& r) {
            return done + u' ' + which + QStringLiteral(". Active tab is now ") + browserTabSummaryText(r);
        },
        QStringLiteral("Failed to ") + failedTo + QStringLiteral(" tab: "), Json{{"tab_index", tabIndex}},
        true);
}

}  // namespace

// Closing tab 2 gives "Closed tab [2]. Active tab is now ..." followed by the summary of the tabs
// in the result.
QCoro::Task<AgentToolResult> closeTab(BrowserCall call) {
    return onTab(call, &BrowserService::closeTab, QStringLiteral("Closed tab"), QStringLiteral("close"));
}

QCoro::Task<AgentToolResult> duplicateTab(BrowserCall call) {
    return onTab(call, &BrowserService::duplicateTab, QStringLiteral("Duplicated tab"),
                 QStringLiteral("duplicate"));
}

}  // namespace tovik::rovivod_ai::browser_tools
