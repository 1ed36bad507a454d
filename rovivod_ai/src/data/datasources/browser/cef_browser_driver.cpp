/*
 * Carries out an agent's browser actions: opening pages, reading them, waiting, pointing, typing
 * and managing tabs. Visible actions run inside onVisibleTab, which labels the agent's overlay,
 * opens the panel, runs the work on a live tab and normally clears the label again, after a
 * failure too. Page scripts answer in JSON, which is checked and turned into a result type, and a
 * reported failure leaves as a BrowserStateError. Guarded actions first go through
 * resolveAndConfirm: the page finds the target, the policy judges its facts, the person may be
 * asked, and a "held" string links that check to the script that acts. The session manager is the
 * shared state behind it all: agent ids, tabs, overlay and confirmations.
 */
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"

#include <algorithm>

#include "rovivod_ai/src/data/datasources/browser/cef_js_bridge_scripts.h"
#include "rovivod_ai/src/domain/tools/visible_text.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include "kiv_webview/src/async_wait.h"

namespace tovik::rovivod_ai {

namespace {

// A missing key, a null and a value of another type all come back as an empty string, so {"title":
// 5} reads like no title. Where absent and empty must differ, hasText is asked first.
QString textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? json::toQString(it->get_ref<const std::string&>())
                                              : QString();
}

// Turns the page's description of the resolved element into what the policy judges. The reply is
// page data, so each field is type-checked and a wrong type counts as absent instead of throwing.
BrowserElementFacts factsOf(const Json& reply) {
    const auto it = reply.find("facts");
    // Without a usable "facts" object all strings stay empty and isPassword stays false; the
    // policy is still asked about that empty element.
    const Json facts = it != reply.end() && it->is_object() ? *it : Json::object();
    BrowserElementFacts f;
    f.text = textOf(facts, "text");
    f.label = textOf(facts, "label");
    f.accessibleName = textOf(facts, "accessibleName");
    f.rendered = textOf(facts, "rendered");
    f.value = textOf(facts, "value");
    f.id = textOf(facts, "id");
    f.name = textOf(facts, "name");
    f.className = textOf(facts, "className");
    f.href = textOf(facts, "href");
    f.formAction = textOf(facts, "formAction");
    f.submitText = textOf(facts, "submitText");
    f.pageUrl = textOf(facts, "pageUrl");
    const auto pw = facts.find("isPassword");
    // A real JSON true is needed: 1 or "true" leaves the flag false.
    f.isPassword = pw != facts.end() && pw->is_boolean() && pw->get<bool>();
    return f;
}

// The box the click answered, as the overlay draws it; none without a width and a height.
std::optional<BrowserTargetHighlight> highlightOf(const Json& reply, const QString& label) {
    const auto it = reply.find("rect");
    if (it == reply.end() || !it->is_object()) return std::nullopt;
    // A missing or non-numeric coordinate counts as 0. For x and y that means the edge; for width
    // and height it means no box, through the check below.
    const auto number = [&](const char* key) {
        const auto v = it->find(key);
        return v != it->end() && v->is_number() ? v->get<double>() : 0.0;
    };
    BrowserTargetHighlight h{number("x"), number("y"), number("width"), number("height"), label};
    // {x: 10, y: 20, width: 80, height: 0} gives no highlight. Testing "not greater than zero"
    // also drops negative sizes, and a NaN, which no comparison accepts.
    if (!(h.width > 0 && h.height > 0)) return std::nullopt;
    return h;
}

// Tells "the page said it is empty" from "the page said nothing", which textOf cannot.
bool hasText(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string();
}

}  // namespace

// Callers get the BrowserService interface and never name the concrete driver. The session manager
// must not be null, as the driver dereferences it without a check.
std::shared_ptr<BrowserService> BrowserDriverFactory::create(std::shared_ptr<BrowserSecurityPolicy> policy,
                                                             std::shared_ptr<BrowserSessionManager> sessions,
                                                             BrowserClipboardWriter clipboard,
                                                             BrowserDownloadsRoot downloadsRoot) {
    return std::make_shared<CefBrowserDriver>(std::move(policy), std::move(sessions), std::move(clipboard),
                                              std::move(downloadsRoot));
}

// A null policy is replaced by a default-built one, which is why _policy is used without a check
// everywhere below. The clipboard writer may be empty; copyText tests it before use.
CefBrowserDriver::CefBrowserDriver(std::shared_ptr<BrowserSecurityPolicy> policy,
                                   std::shared_ptr<BrowserSessionManager> sessions,
                                   BrowserClipboardWriter clipboard, BrowserDownloadsRoot downloadsRoot)
    : _policy(policy ? std::move(policy) : std::make_shared<BrowserSecurityPolicy>()),
      _sessions(std::move(sessions)),
      _clipboard(std::move(clipboard)),
      _downloadsRoot(std::move(downloadsRoot)) {}

// ---- The bracket

QCoro::Task<CefBrowserDriver::Tab> CefBrowserDriver::prepareActiveTab(QString label, QString agentId,
                                                                      QString initialUrl) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    // The label goes up before the panel opens, so the person sees what is happening while the tab
    // is still being prepared.
    _sessions->setAgentActionOverlay(agent, label, std::nullopt);
    try {
        auto opening = _sessions->openBrowserPanelForAgent(agent, initialUrl);
        co_return co_await opening;
    } catch (...) {
        // A failure here happens before onVisibleTab enters its own try block, so the label has to
        // be taken down in this place or it would stay up.
        _sessions->setAgentActionOverlay(agent, std::nullopt, std::nullopt);
        throw;
    }
}

// The bracket around visible work: prepare the tab, check it, run the work, clear the label, then
// rethrow any error. It returns the tab that was used, so callers can read the address and title
// from that one even if another has become active. Callers pass an agent id they have already
// resolved. The work is held by value because a lambda coroutine reads its captures from the
// lambda object, which must outlive the last suspension; captured references stay valid because
// callers await this task before leaving.
QCoro::Task<CefBrowserDriver::Tab> CefBrowserDriver::onVisibleTab(QString agent, QString label,
                                                                  QString initialUrl, Work work,
                                                                  bool keepOverlay) {
    auto preparing = prepareActiveTab(label, agent, initialUrl);
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    try {
        // Checked inside the try so that a tab without a live controller also gets its label
        // cleared.
        requireLive(tab);
        auto working = work(tab);
        co_await working;
    } catch (...) {
        // The error is kept instead of thrown on, so that success and failure share the one
        // clearing step below.
        error = std::current_exception();
    }
    // With keepOverlay the label stays and the caller must remove it; click does so, because it
    // replaces the label and clears it later. If preparing the tab failed, the label is already
    // gone whatever this flag says.
    if (!keepOverlay) clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return tab;
}

// A null tab and a tab whose controller is gone get the same "not ready" message, so callers need
// a single check before running scripts.
void CefBrowserDriver::requireLive(const Tab& tab) {
    if (!tab || !tab->hasLiveController()) throw BrowserStateError(browserNotReadyMessage());
}

void CefBrowserDriver::clearActionOverlay(const QString& agentId, const Tab& tab) {
    // The given id wins; the tab's own agent is the fallback when the id is empty, and with
    // neither the call goes out with an empty id.
    const QString agent = !agentId.isEmpty() ? agentId : (tab ? tab->agentId() : QString());
    _sessions->setAgentActionOverlay(agent, std::nullopt, std::nullopt);
}

// Looks the active tab up without opening the panel or touching the overlay. The result may be
// null or lack a live controller, so check it before running a script, as getPageInfo does with
// requireLive.
CefBrowserDriver::Tab CefBrowserDriver::quietTab(const QString& agentId) {
    return _sessions->activeAutomationForAgent(_sessions->resolveTargetAgentId(agentId, QString()));
}

QCoro::Task<std::optional<QString>> CefBrowserDriver::takeDialogMessage(Tab tab) {
    // A tab that is gone simply has no message, so callers may pass the result of quietTab
    // straight in.
    if (!tab || !tab->hasLiveController()) co_return std::nullopt;
    try {
        // Reading and resetting happen in one script, so a message is handed out once. Callers
        // that ignore the result use this to drop an old message, so that a later click does not
        // report it as its own. A value that is not a string becomes null and then nullopt.
        auto reading = tab->evaluateJson(
            QStringLiteral("(function(){var n=window.__rovivodAiNet;var "
                           "m=n?n.lastDialogMessage:null;if(n)n.lastDialogMessage=null;"
                           "return JSON.stringify({message:typeof m==='string'?m:null});})()"));
        const Json answer = co_await reading;
        const auto it = answer.find("message");
        if (it != answer.end() && it->is_string())
            co_return json::toQString(it->get_ref<const std::string&>());
    } catch (...) {
        // What the page said is only reported; reading it never fails the action.
    }
    co_return std::nullopt;
}

// Runs one script inside the bracket and returns the raw reply. It does not look at "ok" or
// "error": pageOperation adds a strict check, and readers such as getText test "error" themselves.
QCoro::Task<Json> CefBrowserDriver::visibleScript(QString agentId, QString label, QString script) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    Json answer;
    // The empty address means that no page is asked for when the panel opens. The lambda writes to
    // the local answer by reference, which works because the task is awaited before answer is
    // returned.
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab tab) -> QCoro::Task<void> {
        auto evaluating = tab->evaluateJson(script);
        answer = co_await evaluating;
    });
    co_await acting;
    co_return answer;
}

// ---- Navigation

QCoro::Task<BrowserOpenResult> CefBrowserDriver::open(QString agentId, QString url) {
    // The address as given and as it will be loaded: "javascript:x" gains no "https://" to hide behind.
    const QString target = BrowserAutomationSession::normalizeUrl(url);
    // A blank url has nothing to check as given, so the normalized target stands in for it. The
    // loop ends before the overlay or the panel is touched: a blocked address leaves no trace on
    // screen.
    for (const QString& address : {url.trimmed().isEmpty() ? target : url, target}) {
        const auto verdict = _policy->validateNavigationUrl(address);
        if (verdict.blocked)
            throw BrowserStateError(verdict.error.value_or(QStringLiteral("Blocked navigation URL.")));
    }
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const QString label = QStringLiteral("Navigating to ") + target;
    BrowserOpenResult result;
    // The target serves twice: as the initial address in case the panel has to be opened, and for
    // the explicit navigation, which supplies the result.
    auto acting = onVisibleTab(agent, label, target, [&](Tab tab) -> QCoro::Task<void> {
        auto navigating = tab->navigate(target);
        result = co_await navigating;
    });
    co_await acting;
    co_return result;
}

// Common path for back, forward, reload and history jumps. The step may be a member function such
// as goBack or a lambda taking the session, and the caller gets the tab back to read its state
// after the step.
QCoro::Task<CefBrowserDriver::Tab> CefBrowserDriver::stepActiveTab(QString agentId, QString label,
                                                                   Step step) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab tab) -> QCoro::Task<void> {
        // Dereferencing is fine here because onVisibleTab has run requireLive before calling the
        // work.
        auto stepping = step(*tab);
        co_await stepping;
    });
    co_return co_await acting;
}

QCoro::Task<BrowserBackResult> CefBrowserDriver::back(QString agentId) {
    auto stepping =
        stepActiveTab(agentId, QStringLiteral("Navigating back"), &BrowserAutomationSession::goBack);
    // The address and title are read after the step has finished and from the tab that was
    // stepped, not from whichever tab is active by then.
    const Tab tab = co_await stepping;
    co_return BrowserBackResult{tab->url(), tab->title(), 200};
}

QCoro::Task<BrowserForwardResult> CefBrowserDriver::forward(QString agentId) {
    auto stepping =
        stepActiveTab(agentId, QStringLiteral("Navigating forward"), &BrowserAutomationSession::goForward);
    const Tab tab = co_await stepping;
    co_return BrowserForwardResult{tab->url(), tab->title(), 200};
}

QCoro::Task<BrowserReloadResult> CefBrowserDriver::reload(QString agentId) {
    auto stepping =
        stepActiveTab(agentId, QStringLiteral("Reloading page"), &BrowserAutomationSession::reload);
    const Tab tab = co_await stepping;
    co_return BrowserReloadResult{tab->url(), tab->title(), 200, tab->tabIndex()};
}

// The delta goes to the session as given and is echoed in the result; with -2 the label reads
// "Jumping -2 steps in history". The lambda captures it by value, so the step does not depend on
// this frame.
QCoro::Task<BrowserNavigationHistoryResult> CefBrowserDriver::navigateHistory(QString agentId, int delta) {
    auto stepping =
        stepActiveTab(agentId, QStringLiteral("Jumping %1 steps in history").arg(delta),
                      [delta](BrowserAutomationSession& tab) { return tab.navigateHistoryDelta(delta); });
    const Tab tab = co_await stepping;
    co_return BrowserNavigationHistoryResult{delta, tab->url(), tab->title(), 200};
}

// ---- Tabs

BrowserTabManagerResult CefBrowserDriver::tabList(const QString& agent, const QString& action) {
    BrowserTabManagerResult r;
    r.action = action;
    // The active index and the tab list come from one snapshot, so they match each other. A tab's
    // index is its position in that list, and the same number is what manageTabs accepts as
    // tabIndex.
    const auto state = _sessions->sessionStateForAgent(agent);
    r.activeTabIndex = state.activeIndex;
    for (int i = 0; i < state.tabs.size(); ++i)
        r.tabs.append(BrowserTabInfo{i, state.tabs[i].title, state.tabs[i].url});
    return r;
}

QCoro::Task<BrowserTabManagerResult> CefBrowserDriver::manageTabs(QString agentId, QString rawAction,
                                                                  int tabIndex, QString url) {
    // " New_Tab " and "new_tab" are the same action. The normalized form is used in the label, in
    // the comparisons and in the result.
    const QString action = rawAction.trimmed().toLower();
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const QString label = QStringLiteral("Tab action: ") + action;
    // The tab argument goes unused because these actions work on the session, not inside a page.
    // The bracket still demands a live active tab first. An action that matches no branch changes
    // nothing and simply yields the current list.
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab) -> QCoro::Task<void> {
        if (action == QLatin1String("new_tab") || action == QLatin1String("new") ||
            action == QLatin1String("open")) {
            // A blank address opens the start page, which goes through the same policy check as an
            // address that was asked for.
            const QString address = url.trimmed().isEmpty() ? defaultStartPage() : url.trimmed();
            const auto verdict = _policy->validateNavigationUrl(address);
            if (verdict.blocked)
                throw BrowserStateError(verdict.error.value_or(QStringLiteral("Blocked URL")));
            auto creating = _sessions->createTab(agent, address);
            co_await creating;
        } else if (action == QLatin1String("switch_tab") || action == QLatin1String("switch")) {
            // A negative index means something different in each branch: here it becomes tab 0,
            // closeTab receives it unchanged, and duplicating takes it as the active tab.
            auto switching = _sessions->switchTab(agent, std::max(0, tabIndex));
            co_await switching;
        } else if (action == QLatin1String("close_tab") || action == QLatin1String("close")) {
            auto closing = _sessions->closeTab(agent, tabIndex);
            co_await closing;
        } else if (action == QLatin1String("duplicate_tab") || action == QLatin1String("duplicate")) {
            const auto tabs = _sessions->tabsForAgent(agent);
            // With three tabs, -1 picks the active one, 1 the second, and 9 is clamped to 2, the
            // last.
            const Tab source = tabIndex < 0 ? _sessions->activeAutomationForAgent(agent)
                                            : tabs.at(std::clamp(tabIndex, 0, int(tabs.size()) - 1));
            // The address is copied before the new tab is created. It is all that createTab is
            // given of the source tab.
            const QString address = source->url();
            auto creating = _sessions->createTab(agent, address);
            co_await creating;
        }
    });
    co_await acting;
    // Listed after the action has finished, so the indices are the new ones. A caller must not go
    // on using indices from before a close.
    co_return tabList(agent, action);
}

QCoro::Task<BrowserTabManagerResult> CefBrowserDriver::closeTab(QString agentId, int tabIndex) {
    // Passes through the common path, so the label, the live-tab check and the returned list are
    // the same as for a "close_tab" action.
    auto managing = manageTabs(agentId, QStringLiteral("close_tab"), tabIndex, QString());
    co_return co_await managing;
}

QCoro::Task<BrowserTabManagerResult> CefBrowserDriver::duplicateTab(QString agentId, int tabIndex) {
    auto managing = manageTabs(agentId, QStringLiteral("duplicate_tab"), tabIndex, QString());
    co_return co_await managing;
}

// Answers from the session's own records: no script runs, no panel opens and no label shows.
QCoro::Task<BrowserActiveTabResult> CefBrowserDriver::getActiveTab(QString agentId) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const auto tabs = _sessions->tabsForAgent(agent);
    const int index = _sessions->activeTabIndexForAgent(agent);
    const Tab tab = tabs.at(std::clamp(index, 0, int(tabs.size()) - 1));
    co_return BrowserActiveTabResult{index, tab->title(), tab->url(), qint64(tabs.size())};
}

// ---- Reading the page

QCoro::Task<BrowserGetPageInfoResult> CefBrowserDriver::getPageInfo(QString agentId) {
    // Reads without any visible sign, so there is no bracket to check the tab; requireLive has to
    // be called by hand before the script.
    const Tab tab = quietTab(agentId);
    requireLive(tab);
    auto evaluating = tab->evaluateJson(kiv_webview::pageInformationScript());
    const Json answer = co_await evaluating;
    co_return BrowserGetPageInfoResult::fromJson(answer);
}

// Prefers what the live page says and falls back on what the tab remembers. Without a live
// controller the call fails only if the value the caller came for is empty: with a known address
// but no title, getUrl succeeds and getTitle throws.
QCoro::Task<std::pair<QString, QString>> CefBrowserDriver::titleAndUrl(QString agentId, bool titleNeeded) {
    const Tab tab = quietTab(agentId);
    QString title = tab->title(), url = tab->url();
    if (tab->hasLiveController()) {
        auto evaluating = tab->evaluateJson(kiv_webview::pageInformationScript());
        const Json answer = co_await evaluating;
        // hasText and not isEmpty, so a page whose title really is empty replaces the remembered
        // title instead of showing an old one.
        if (hasText(answer, "title")) title = textOf(answer, "title");
        if (hasText(answer, "url")) url = textOf(answer, "url");
    } else if ((titleNeeded ? title : url).isEmpty()) {
        throw BrowserStateError(browserNotReadyMessage());
    }
    co_return std::pair{title, url};
}

QCoro::Task<BrowserGetTitleResult> CefBrowserDriver::getTitle(QString agentId) {
    auto reading = titleAndUrl(agentId, true);
    const auto [title, url] = co_await reading;
    co_return BrowserGetTitleResult{title, url};
}

QCoro::Task<BrowserGetUrlResult> CefBrowserDriver::getUrl(QString agentId) {
    auto reading = titleAndUrl(agentId, false);
    const auto [title, url] = co_await reading;
    // The pair arrives as title, url, while this result takes the address first; both are strings,
    // so swapping them would still compile.
    co_return BrowserGetUrlResult{url, title};
}

QCoro::Task<BrowserGetTextResult> CefBrowserDriver::getText(QString agentId) {
    auto running =
        visibleScript(agentId, QStringLiteral("Reading page text"), bridge_scripts::pageTextScript());
    const Json answer = co_await running;
    // The page's own error is tested before the missing field, so the more precise message reaches
    // the caller.
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    // An empty "text" is a valid answer from an empty page; a reply without the field at all is a
    // failure.
    if (!answer.contains("text"))
        throw BrowserStateError(
            QStringLiteral("CEF did not return page text. The page script produced no text field."));
    BrowserGetTextResult r = BrowserGetTextResult::fromJson(answer);
    // Text and title were written by the page, so both pass through the policy's marking before
    // they leave the driver. The text is also wrapped with its kind and source address. A new
    // reader that returns page prose should do the same.
    r.text = _policy->wrapUntrustedWebContent(r.text, QStringLiteral("page_text"), r.url);
    r.title = _policy->markUntrustedText(r.title);
    co_return r;
}

QCoro::Task<BrowserGetDomResult> CefBrowserDriver::getDom(QString agentId, int depth, bool includeAttributes,
                                                          bool interactiveOnly, QString selector) {
    const QString script = bridge_scripts::getDomScript(depth, includeAttributes, interactiveOnly, selector);
    auto running = visibleScript(agentId, QStringLiteral("Inspecting DOM"), script);
    Json answer = co_await running;
    // Guarantees that the sanitizer gets an object: a missing "dom", or one that is an array or a
    // string, becomes an empty object.
    if (!answer.contains("dom") || !answer["dom"].is_object()) answer["dom"] = Json::object();
    // The tree is cleaned while it is still JSON, so the result is built from the sanitized form
    // alone. The moved-from value is overwritten by the same assignment.
    answer["dom"] = _policy->sanitizeDomMap(std::move(answer["dom"]));
    co_return BrowserGetDomResult::fromJson(answer);
}

QCoro::Task<BrowserLinksResult> CefBrowserDriver::links(QString agentId) {
    auto running =
        visibleScript(agentId, QStringLiteral("Collecting page links"), bridge_scripts::linksScript());
    const Json answer = co_await running;
    co_return BrowserLinksResult::fromJson(answer);
}

QCoro::Task<BrowserFindTextResult> CefBrowserDriver::findText(QString agentId, bool caseSensitive,
                                                              QString query) {
    const QString label = QStringLiteral("Finding \"") + query + u'"';
    auto running = visibleScript(agentId, label, bridge_scripts::findTextScript(caseSensitive, query));
    const Json answer = co_await running;
    co_return BrowserFindTextResult::fromJson(answer);
}

QCoro::Task<BrowserGetElementTextResult> CefBrowserDriver::getElementText(QString agentId, QString selector) {
    // Decided from the selector before any script runs, so the content of a password field is not
    // even read from the page. The answer is put together from the remembered tab, with the
    // redaction mark in place of the text.
    if (_policy->isPasswordTarget(selector)) {
        const Tab tab = quietTab(agentId);
        co_return BrowserGetElementTextResult{BrowserSecurityPolicy::kRedacted, selector,
                                              QStringLiteral("input"), tab->url(), tab->title()};
    }
    const QString label = QStringLiteral("Reading element ") + selector;
    auto running = visibleScript(agentId, label, bridge_scripts::getElementTextScript(selector));
    const Json answer = co_await running;
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    BrowserGetElementTextResult r = BrowserGetElementTextResult::fromJson(answer);
    // The same marking as in getText, with "element_text" as the kind, so a short element is
    // treated no differently from a whole page.
    r.text = _policy->wrapUntrustedWebContent(r.text, QStringLiteral("element_text"), r.url);
    r.title = _policy->markUntrustedText(r.title);
    co_return r;
}

QCoro::Task<BrowserGetElementAttributeResult> CefBrowserDriver::getElementAttribute(QString agentId,
                                                                                    QString attribute,
                                                                                    QString selector) {
    // Just the "value" attribute is withheld; a password field's other attributes, a placeholder
    // for instance, are read as usual. Lower-casing makes "VALUE" count as well.
    if (attribute.toLower() == QLatin1String("value") && _policy->isPasswordTarget(selector)) {
        const Tab tab = quietTab(agentId);
        co_return BrowserGetElementAttributeResult{attribute,  BrowserSecurityPolicy::kRedacted,
                                                   selector,   QStringLiteral("input"),
                                                   tab->url(), tab->title()};
    }
    const QString label = QStringLiteral("Reading @") + attribute + QStringLiteral(" on ") + selector;
    auto running =
        visibleScript(agentId, label, bridge_scripts::getElementAttributeScript(attribute, selector));
    const Json answer = co_await running;
    // Tested before building the result, so a selector the page could not serve ends as an
    // exception and not as an empty attribute.
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    co_return BrowserGetElementAttributeResult::fromJson(answer);
}

// ---- Waits

QCoro::Task<BrowserWaitForResult> CefBrowserDriver::pollCondition(Tab tab, QString state,
                                                                  std::chrono::milliseconds limit,
                                                                  QString selector, QString text,
                                                                  QString target) {
    // Start and elapsed time both use the tab's own clock, the one that belongs with its sleep, so
    // the two must not be mixed with another time source.
    const auto start = tab->now();
    // The limit is tested between polls and a running script is not cut short. With a limit of 500
    // ms and instant replies, polls run at about 0, 200 and 400 ms, and the test at 600 ms ends
    // the loop.
    while (tab->now() - start < limit) {
        // A poll whose script fails answers no "satisfied": not met, the wait goes on.
        auto evaluating = tab->evaluateJson(bridge_scripts::waitConditionScript(text, selector, state));
        const Json answer = co_await evaluating;
        const auto it = answer.find("satisfied");
        if (it != answer.end() && it->is_boolean() && it->get<bool>()) {
            const QString url = textOf(answer, "url"), title = textOf(answer, "title");
            // The address and title the page sent along with "satisfied" are preferred; the tab's
            // own values fill in when either is empty.
            co_return BrowserWaitForResult{true, target, qint64((tab->now() - start).count()),
                                           url.isEmpty() ? tab->url() : url,
                                           title.isEmpty() ? tab->title() : title};
        }
        auto pausing = tab->sleep(std::chrono::milliseconds(200));
        co_await pausing;
    }
    // Running out of time is a normal result with a false first field, not an exception. The time
    // reported is the limit itself: 500 in the example above, though about 600 ms went by.
    co_return BrowserWaitForResult{false, target, qint64(limit.count()), tab->url(), tab->title()};
}

QCoro::Task<BrowserWaitForResult> CefBrowserDriver::waitFor(QString agentId, QString state, int timeoutMs,
                                                            QString selector, QString text) {
    const auto limit = browserWaitLimit(timeoutMs);
    // Names the wait for the label and the result, with text before selector before state: an
    // empty text with selector "#ok" gives "#ok". The script still receives all three.
    const QString target = !text.isEmpty() ? text : !selector.isEmpty() ? selector : state;
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    BrowserWaitForResult result;
    const QString label = QStringLiteral("Waiting for ") + target;
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab tab) -> QCoro::Task<void> {
        // The state is trimmed and lower-cased for the script alone; the target keeps the caller's
        // spelling.
        auto polling = pollCondition(tab, state.trimmed().toLower(), limit, selector, text, target);
        result = co_await polling;
    });
    co_await acting;
    co_return result;
}

QCoro::Task<BrowserWaitForLoadStateResult> CefBrowserDriver::waitForLoadState(QString agentId, QString state,
                                                                              int timeoutMs) {
    const auto limit = browserWaitLimit(timeoutMs);
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    BrowserWaitForLoadStateResult result;
    const QString label = QStringLiteral("Waiting for ") + state + QStringLiteral(" state");
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab tab) -> QCoro::Task<void> {
        const auto start = tab->now();
        // Network idle is a condition inside the page, so it goes to waitFor with the same
        // timeout. That opens a second bracket for the same agent, whose label replaces this one
        // and is cleared when it ends; clearing again outside is harmless. Other states wait for
        // the load to end.
        if (state.toLower() == QLatin1String("networkidle")) {
            auto waiting = waitFor(agent, QStringLiteral("networkidle"), timeoutMs, QString(), QString());
            const BrowserWaitForResult idle = co_await waiting;
            // waitFor says whether the condition was found, while this result wants the opposite,
            // hence the negation. The elapsed time is the one the inner wait measured.
            result = {state, idle.url, idle.title, idle.elapsedMs, !idle.found};
        } else {
            auto ending = tab->waitForLoadEnd(limit);
            const bool ended = co_await ending;
            result = {state, tab->url(), tab->title(), qint64((tab->now() - start).count()), !ended};
        }
    });
    co_await acting;
    co_return result;
}

QCoro::Task<BrowserWaitForNavigationResult> CefBrowserDriver::waitForNavigation(QString agentId,
                                                                                int timeoutMs) {
    const auto limit = browserWaitLimit(timeoutMs);
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    BrowserWaitForNavigationResult result;
    const QString label = QStringLiteral("Waiting for navigation");
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab tab) -> QCoro::Task<void> {
        const auto start = tab->now();
        // As in waitForLoadState, a wait that does not see the load end sets the last flag instead
        // of throwing. The address and title are read after the wait, so they belong to the page
        // reached by then.
        auto ending = tab->waitForLoadEnd(limit);
        const bool ended = co_await ending;
        result = {tab->url(), tab->title(), 200, qint64((tab->now() - start).count()), !ended};
    });
    co_await acting;
    co_return result;
}

// ---- Scrolling

QCoro::Task<BrowserScrollResult> CefBrowserDriver::scroll(QString agentId, QString direction) {
    auto running = visibleScript(agentId, QStringLiteral("Scrolling ") + direction,
                                 bridge_scripts::scrollScript(direction));
    const Json answer = co_await running;
    // Its reply has no "ok": a time-out or a failing script says so in "error".
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    co_return BrowserScrollResult::fromJson(answer);
}

// ---- Pointer

QCoro::Task<Json> CefBrowserDriver::pageOperation(QString agentId, QString label, QString script,
                                                  QString failure) {
    // The stricter form of visibleScript, for operations without a confirmation step: hover,
    // right-click, select and clear. Use actOnPage where the policy must judge the element first.
    auto running = visibleScript(agentId, label, script);
    Json answer = co_await running;
    // A reply without "ok" (a time-out, a channel error, no JSON) is a failure too: nothing says
    // the page did it.
    const auto ok = answer.find("ok");
    if (ok == answer.end() || !ok->is_boolean() || !ok->get<bool>()) {
        const QString error = textOf(answer, "error");
        // {"ok": false, "error": "no such field"} throws the page's words; {} or {"ok": 1} throws
        // the caller's failure text.
        throw BrowserStateError(error.isEmpty() ? failure : error);
    }
    co_return answer;
}

QCoro::Task<Json> CefBrowserDriver::pointerOperation(QString agentId, QString doing, QString selector,
                                                     QString text, std::optional<qint64> x,
                                                     std::optional<qint64> y, QString action,
                                                     QString failure) {
    // The label names the text if there is one, else the selector. With coordinates alone both are
    // empty and just the verb shows.
    const QString label = doing + u' ' + (!text.isEmpty() ? text : selector);
    auto running =
        pageOperation(agentId, label,
                      bridge_scripts::clickTargetScript(text, selector, std::nullopt, x, y, action), failure);
    co_return co_await running;
}

QCoro::Task<BrowserHoverResult> CefBrowserDriver::hover(QString agentId, QString selector, QString text,
                                                        std::optional<qint64> x, std::optional<qint64> y) {
    auto running = pointerOperation(agentId, QStringLiteral("Hovering"), selector, text, x, y,
                                    QStringLiteral("hover"), QStringLiteral("Hover failed"));
    const Json answer = co_await running;
    co_return BrowserHoverResult::fromJson(answer);
}

QCoro::Task<BrowserRightClickResult> CefBrowserDriver::rightClick(QString agentId, QString selector,
                                                                  QString text, std::optional<qint64> x,
                                                                  std::optional<qint64> y) {
    auto running = pointerOperation(agentId, QStringLiteral("Right-clicking"), selector, text, x, y,
                                    QStringLiteral("right_click"), QStringLiteral("Right-click failed"));
    const Json answer = co_await running;
    // The reply from the page is already in hand. A message raised by this click is taken and
    // dropped here, so the next click does not report it as its own pageMessage.
    auto clearing = takeDialogMessage(quietTab(agentId));
    co_await clearing;
    co_return BrowserRightClickResult::fromJson(answer);
}

// ---- Selections

QCoro::Task<BrowserSelectTextResult> CefBrowserDriver::selectText(QString agentId, QString selector,
                                                                  QString text,
                                                                  std::optional<qint64> startOffset,
                                                                  std::optional<qint64> endOffset) {
    // The page decides which text the selector, the text and the offsets select, and the result
    // carries it back; copyText builds on exactly that string.
    auto running =
        pageOperation(agentId, QStringLiteral("Selecting text"),
                      bridge_scripts::selectOrCopyTextScript(selector, text, startOffset, endOffset),
                      QStringLiteral("Select text failed"));
    const Json answer = co_await running;
    co_return BrowserSelectTextResult::fromJson(answer);
}

// ---- Form fields

QCoro::Task<BrowserClearResult> CefBrowserDriver::clear(QString agentId, QString label, QString selector) {
    // Clearing is a fill with an empty value and the clear flag set; type does the same for
    // clearFirst.
    auto running =
        pageOperation(agentId, QStringLiteral("Clearing field"),
                      bridge_scripts::fillFieldScript(selector, QString(), label, std::nullopt, true),
                      QStringLiteral("Clear failed"));
    const Json answer = co_await running;
    const Tab tab = quietTab(agentId);
    const QString target = textOf(answer, "target");
    const QString url = textOf(answer, "url"), title = textOf(answer, "title");
    // The page's words come first, then the selector, then the label. For the address and title
    // the test covers a null tab too, so tab->url() is reached only with a tab and an empty reply.
    co_return BrowserClearResult{!target.isEmpty() ? target : (!selector.isEmpty() ? selector : label),
                                 !url.isEmpty() || !tab ? url : tab->url(),
                                 !title.isEmpty() || !tab ? title : tab->title()};
}

QCoro::Task<BrowserCopyTextResult> CefBrowserDriver::copyText(QString agentId, QString selector,
                                                              QString text) {
    // Selection comes first because the text to be confirmed is known only once the page has
    // answered. If it fails, nobody is asked anything.
    auto selecting = selectText(agentId, selector, text, std::nullopt, std::nullopt);
    const BrowserSelectTextResult selected = co_await selecting;
    // Tested before the question, so the person is not asked to approve a copy that could not
    // happen.
    if (!_clipboard) throw BrowserStateError(QStringLiteral("Could not use the clipboard."));
    // The page chose the text, hidden parts included: the person sees exactly what the next paste
    // will be, and nothing reaches the clipboard without a yes.
    BrowserActionConfirmation what{QStringLiteral("Copy text to your clipboard"),
                                   visible::pasteCardDetail(selected.selectedText),
                                   QStringLiteral("Clipboard")};
    // The same selectedText is shown, written and returned; asking the page again after the answer
    // could yield something the person never saw.
    auto asking = _sessions->confirmAction(agentId, std::move(what));
    if (!co_await asking) throw BrowserStateError(QStringLiteral("Permission denied by user."));
    auto writing = _clipboard(selected.selectedText);
    // The writer returns an error text, and an empty optional means success.
    const std::optional<QString> error = co_await writing;
    if (error) throw BrowserStateError(*error);
    // The count is in UTF-16 units, so a character stored as a surrogate pair counts as two.
    co_return BrowserCopyTextResult{selected.selectedText, qint64(selected.selectedText.size()), selected.url,
                                    selected.title};
}

// ---- Guarded actions

QCoro::Task<std::optional<QString>> CefBrowserDriver::resolveAndConfirm(Tab tab, QString agent, Guard guard,
                                                                        QString failure) {
    // The page looks the target up without acting on it and answers with "ok", the element's
    // "facts" and a "held" string. Keep the options equal to the arguments of the acting script,
    // or the element judged and the element acted on may differ.
    auto resolving = tab->evaluateJson(bridge_scripts::resolveTargetScript(guard.kind, guard.options));
    const Json reply = co_await resolving;
    const auto ok = reply.find("ok");
    if (ok == reply.end() || !ok->is_boolean() || !ok->get<bool>()) {
        const QString error = textOf(reply, "error");
        throw BrowserStateError(error.isEmpty() ? failure : error);
    }
    // Judged on the element found, not on the words used to ask for it: a selector that sounds
    // harmless may point at a button that submits.
    const BrowserSecurityEvaluation verdict =
        _policy->evaluateElement(factsOf(reply), guard.tool, guard.submits);
    // guard.arguments is the verdict on the call's arguments alone. If it already required a
    // confirmation for the same risk type, the question counts as put and is not repeated. If the
    // element shows a different risk, the person is asked about that one.
    const bool alreadyAsked =
        guard.arguments.requiresConfirmation && guard.arguments.riskType == verdict.riskType;
    if (verdict.requiresConfirmation && !alreadyAsked) {
        BrowserActionConfirmation what{verdict.title, verdict.detail, QStringLiteral("Browser")};
        auto asking = _sessions->confirmAction(agent, std::move(what));
        const bool allowed = co_await asking;
        // A refusal leaves as an exception, so the caller never gets to the acting script.
        if (!allowed) throw BrowserStateError(QStringLiteral("Permission denied by user."));
    }
    // A guarded action gets a value here even when the page sent no "held": an optional with an
    // empty string, which differs from the nullopt of an unguarded one.
    co_return textOf(reply, "held");
}

// Checking and acting share one bracket, so they use the same tab and the label stays up while the
// person decides. A new guarded action supplies a guard, a script builder and a failure text, and
// leaves the rest to this method.
QCoro::Task<Json> CefBrowserDriver::actOnPage(QString agent, QString label, std::optional<Guard> guard,
                                              Act act, QString failure, bool okOptional, bool keepOverlay) {
    Json answer;
    auto acting = onVisibleTab(
        agent, label, QString(),
        [&](Tab tab) -> QCoro::Task<void> {
            // Stays nullopt without a guard, and the script builder then gets that.
            std::optional<QString> held;
            if (guard) {
                auto confirming = resolveAndConfirm(tab, agent, *guard, failure);
                held = co_await confirming;
            }
            // The script is built only now, because it needs the "held" value that the
            // confirmation step returned.
            auto evaluating = tab->evaluateJson(act(held));
            answer = co_await evaluating;
            const auto ok = answer.find("ok");
            // An "ok" that is present must be true. When it is missing, okOptional decides: {}
            // passes with it and fails without it, while {"error": "gone"} fails either way.
            const bool failed = ok != answer.end() ? (!ok->is_boolean() || !ok->get<bool>())
                                                   : (!okOptional || !textOf(answer, "error").isEmpty());
            if (failed) {
                const QString message = textOf(answer, "error");
                throw BrowserStateError(message.isEmpty() ? failure : message);
            }
        },
        keepOverlay);
    co_await acting;
    co_return answer;
}

// Splits the text into what one keystroke types, keeping surrogate pairs whole, because half a
// pair is no character. "a", an emoji of two code units and "b" make four units but three pieces.
// A high surrogate at the very end stands alone.
QStringList CefBrowserDriver::keystrokePieces(const QString& text) {
    QStringList pieces;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            pieces.append(text.mid(i, 2));
            ++i;
        } else {
            pieces.append(text.mid(i, 1));
        }
    }
    return pieces;
}

QCoro::Task<BrowserClickResult> CefBrowserDriver::click(QString agentId, QString text, QString selector,
                                                        std::optional<qint64> index, std::optional<qint64> x,
                                                        std::optional<qint64> y) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    // For the label only, in the order text, selector, then index or point. Index 3 gives "#3",
    // and without an index a missing coordinate shows as 0.
    const QString described = !text.isEmpty()       ? text
                              : !selector.isEmpty() ? selector
                              : !index ? QStringLiteral("(%1, %2)").arg(x.value_or(0)).arg(y.value_or(0))
                                       : u'#' + QString::number(*index);
    const Json options =
        bridge_scripts::clickTargetOptions(text, selector, index, x, y, QStringLiteral("click"));
    // The verdict on the arguments sees text and selector alone, so a click by index or point is
    // judged mainly by the element that resolveAndConfirm finds. The false says that the click is
    // not treated as a submission.
    Guard guard{QStringLiteral("click"), options, QStringLiteral("browser_click"), false,
                _policy->evaluateToolCall(
                    Json{{"text", json::toStdString(text)}, {"selector", json::toStdString(selector)}},
                    QStringLiteral("browser_click"))};
    // Captures by value, so the builder carries its own copies and searches with the same
    // arguments as the options above.
    Act act = [=](const std::optional<QString>& held) {
        return bridge_scripts::clickTargetScript(text, selector, index, x, y, QStringLiteral("click"), held);
    };
    std::exception_ptr error;
    Json answer;
    try {
        // Taken before the click, because the click may make another tab active, and the page's
        // message belongs to the tab that was clicked. It is null if the agent had no tab yet; the
        // lookup is then repeated afterwards.
        const Tab clicked = quietTab(agent);
        // The last argument keeps the overlay: the label is replaced by "Clicked ..." below and
        // this method must clear it itself.
        auto acting = actOnPage(agent, QStringLiteral("Clicking ") + described, guard, act,
                                QStringLiteral("Click failed"), false, true);
        answer = co_await acting;
        // The latest text the page said, raised by this click or before it.
        auto reading = takeDialogMessage(clicked ? clicked : quietTab(agent));
        // Added to the reply before it is parsed, so the message travels in the result of this
        // click.
        if (const std::optional<QString> said = co_await reading)
            answer["pageMessage"] = json::toStdString(*said);
        _sessions->setAgentActionOverlay(agent, QStringLiteral("Clicked ") + described,
                                         highlightOf(answer, described));
    } catch (...) {
        // Kept until the overlay's removal is arranged, then thrown again below. Letting it escape
        // here would leave the label up, since onVisibleTab was told not to clear it.
        error = std::current_exception();
    }
    // "Clicked ..." and its box stay for half a second, after a failure too.
    const Tab tab = quietTab(agent);
    // The clearing outlives this call, and a weak pointer keeps it from extending the life of the
    // session manager; if that is gone, there is no overlay left to clear.
    const std::weak_ptr<BrowserSessionManager> sessions = _sessions;
    if (tab) {
        // This lambda is a temporary that dies at the end of the statement while its coroutine is
        // still sleeping. It must therefore capture nothing: the values come in as parameters,
        // which are copied into the coroutine's own frame.
        auto clearing = [](Tab t, std::weak_ptr<BrowserSessionManager> s, QString a) -> QCoro::Task<void> {
            auto pausing = t->sleep(std::chrono::milliseconds(500));
            co_await pausing;
            if (const auto live = s.lock()) live->setAgentActionOverlay(a, std::nullopt, std::nullopt);
        }(tab, sessions, agent);
        // Detached, so the caller gets the click's result at once and does not wait for the pause.
        kiv_webview::runDetached(std::move(clearing), "click overlay");
    } else {
        // Without a tab there is nothing to sleep on, so the label goes at once.
        _sessions->setAgentActionOverlay(agent, std::nullopt, std::nullopt);
    }
    if (error) std::rethrow_exception(error);
    BrowserClickResult r = BrowserClickResult::fromJson(answer);
    co_return r;
}

QCoro::Task<BrowserDoubleClickResult> CefBrowserDriver::doubleClick(QString agentId, QString selector,
                                                                    QString text, std::optional<qint64> x,
                                                                    std::optional<qint64> y) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const Json options = bridge_scripts::clickTargetOptions(text, selector, std::nullopt, x, y,
                                                            QStringLiteral("double_click"));
    // Resolved as a "click" target, but the policy is given the name of the double-click tool,
    // both for the arguments and for the element.
    Guard guard{QStringLiteral("click"), options, QStringLiteral("browser_double_click"), false,
                _policy->evaluateToolCall(
                    Json{{"text", json::toStdString(text)}, {"selector", json::toStdString(selector)}},
                    QStringLiteral("browser_double_click"))};
    Act act = [=](const std::optional<QString>& held) {
        return bridge_scripts::clickTargetScript(text, selector, std::nullopt, x, y,
                                                 QStringLiteral("double_click"), held);
    };
    // As in click, remembered beforehand in case the double-click activates another tab.
    const Tab clicked = quietTab(agent);
    auto acting = actOnPage(agent, QStringLiteral("Double-clicking ") + (!text.isEmpty() ? text : selector),
                            guard, act, QStringLiteral("Double-click failed"));
    const Json answer = co_await acting;
    // Unlike click, the message is dropped: this keeps it out of the report of the next click.
    auto clearing = takeDialogMessage(clicked ? clicked : quietTab(agent));
    co_await clearing;
    co_return BrowserDoubleClickResult::fromJson(answer);
}

QCoro::Task<BrowserClickAtResult> CefBrowserDriver::clickAt(QString agentId, qint64 x, qint64 y) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const Json options =
        bridge_scripts::clickTargetOptions(QString(), QString(), std::nullopt, x, y, QStringLiteral("click"));
    // Coordinates tell the policy nothing, so there is no verdict on the arguments; the element
    // under the point is what gets judged.
    Guard guard{QStringLiteral("click"), options, QStringLiteral("browser_click"), false,
                BrowserSecurityEvaluation::safe()};
    Act act = [=](const std::optional<QString>& held) {
        return bridge_scripts::clickTargetScript(QString(), QString(), std::nullopt, x, y,
                                                 QStringLiteral("click"), held);
    };
    const QString label = QStringLiteral("Clicking at (%1, %2)").arg(x).arg(y);
    // A point with no element under it is no failure: only a refusal or a changed element is.
    std::exception_ptr error;
    // Stays null if no element was under the point; textOf then returns empty strings and the
    // tab's address and title are used.
    Json answer;
    try {
        const Tab clicked = quietTab(agent);
        // Here the last argument is okOptional: a reply without "ok" passes as long as it carries
        // no error.
        auto acting = actOnPage(agent, label, guard, act, QStringLiteral("Click failed"), true);
        answer = co_await acting;
        auto clearing = takeDialogMessage(clicked ? clicked : quietTab(agent));
        co_await clearing;
    } catch (const BrowserStateError& e) {
        const QString m = e.message();
        // The empty point is recognised by the start of the message, so this text must stay in
        // step with what the page scripts report. Other BrowserStateErrors are rethrown below, and
        // exceptions of other types are not caught at all.
        if (!m.startsWith(QLatin1String("Could not find clickable element")))
            error = std::current_exception();
    }
    if (error) std::rethrow_exception(error);
    const Tab tab = quietTab(agent);
    const QString url = textOf(answer, "url"), title = textOf(answer, "title");
    co_return BrowserClickAtResult{x, y, !url.isEmpty() || !tab ? url : tab->url(),
                                   !title.isEmpty() || !tab ? title : tab->title()};
}

QCoro::Task<BrowserFillResult> CefBrowserDriver::fill(QString agentId, QString selector, QString label,
                                                      std::optional<qint64> index, QString value,
                                                      bool pressEnter) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    // Decided from the selector and the label before anything runs; either one can mark the field
    // as a password.
    const bool password = _policy->isPasswordTarget(selector, label);
    std::optional<Guard> guard;
    // Without Enter nothing is submitted, so a plain fill has no guard and its script gets no
    // "held" value. With Enter the field is resolved and judged as a submission first.
    if (pressEnter) {
        // A missing index is sent as an explicit null, so the key is there in both cases.
        Json options = Json{{"label", json::toStdString(label)},
                            {"selector", json::toStdString(selector)},
                            {"index", index ? Json(*index) : Json(nullptr)}};
        guard = Guard{QStringLiteral("fill"), options, QStringLiteral("browser_fill"), true,
                      _policy->evaluateToolCall(Json{{"label", json::toStdString(label)},
                                                     {"selector", json::toStdString(selector)},
                                                     {"press_enter", true}},
                                                QStringLiteral("browser_fill"))};
    }
    Act act = [=](const std::optional<QString>& held) {
        return bridge_scripts::fillFieldScript(selector, value, label, index, false, pressEnter, held);
    };
    const QString named = !label.isEmpty() ? label : !selector.isEmpty() ? selector : QStringLiteral("input");
    auto acting =
        actOnPage(agent, QStringLiteral("Filling ") + named, guard, act, QStringLiteral("Fill failed"));
    const Json answer = co_await acting;
    BrowserFillResult r = BrowserFillResult::fromJson(answer);
    // The page has received the real value by now; only the result handed back is redacted.
    if (password) r.value = BrowserSecurityPolicy::kRedacted;
    co_return r;
}

QCoro::Task<BrowserTypeResult> CefBrowserDriver::type(QString agentId, QString selector, QString text,
                                                      qint64 delayMs, bool clearFirst) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    // A first guess from the selector. It can still turn true while typing, when the page reports
    // a password field, and it never turns back.
    bool password = _policy->isPasswordTarget(selector);
    const QString label =
        QStringLiteral("Typing into ") + (!selector.isEmpty() ? selector : QStringLiteral("field"));
    Json last;
    auto acting = onVisibleTab(agent, label, QString(), [&](Tab tab) -> QCoro::Task<void> {
        if (clearFirst) {
            // Empties the field once, before the first keystroke and before the field is resolved
            // for a line break.
            auto clearing = tab->evaluateJson(
                bridge_scripts::fillFieldScript(selector, QString(), QString(), std::nullopt, true));
            co_await clearing;
        }
        // A line break presses Enter: the field is judged as a submission first.
        std::optional<QString> held;
        if (text.contains(u'\n') || text.contains(u'\r')) {
            // The guard is needed because a line break acts like Enter: the true marks a
            // submission, and the empty text leaves the selector to find the field.
            Guard guard{QStringLiteral("type"), Json{{"text", ""}, {"selector", json::toStdString(selector)}},
                        QStringLiteral("browser_type"), true, BrowserSecurityEvaluation::safe()};
            auto confirming = resolveAndConfirm(tab, agent, guard, QStringLiteral("Type failed"));
            held = co_await confirming;
        }
        // Below 1 ms the whole text goes in one script; otherwise there is one script per
        // character, with a pause after each. "ab" at 50 ms makes two scripts and about 100 ms of
        // pauses. An empty text still runs one script without a delay, but none with one, and last
        // then stays null.
        const QStringList pieces = delayMs >= 1 ? keystrokePieces(text) : QStringList{text};
        for (const QString& piece : pieces) {
            auto typing = tab->evaluateJson(bridge_scripts::typeTextScript(piece, selector, held));
            last = co_await typing;
            // Held again by the page for the next keystroke; its facts are checked before each Enter.
            if (held) {
                const QString next = textOf(last, "held");
                // A guarded run goes on passing some "held" value: if the page returns none,
                // "released" is sent instead of an empty string.
                held = next.isEmpty() ? QStringLiteral("released") : next;
            }
            // The page's own flag redacts as well (a password field under any selector).
            const auto flagged = last.find("isPassword");
            if (flagged != last.end() && flagged->is_boolean() && flagged->get<bool>()) password = true;
            const auto ok = last.find("ok");
            // Typing stops at the first piece that fails, and the characters typed before it stay
            // in the field.
            if (ok == last.end() || !ok->is_boolean() || !ok->get<bool>()) {
                const QString message = textOf(last, "error");
                throw BrowserStateError(message.isEmpty() ? QStringLiteral("Type failed") : message);
            }
            if (delayMs >= 1) {
                auto pausing = tab->sleep(std::chrono::milliseconds(delayMs));
                co_await pausing;
            }
        }
    });
    // The tab the text was typed into, and so the right fallback for the address and title.
    const Tab tab = co_await acting;
    const QString target = textOf(last, "target"), url = textOf(last, "url"), title = textOf(last, "title");
    co_return BrowserTypeResult{password ? BrowserSecurityPolicy::kRedacted : text,
                                !target.isEmpty() ? target : selector,
                                !url.isEmpty() || !tab ? url : tab->url(),
                                !title.isEmpty() || !tab ? title : tab->title(), qint64(text.size())};
}

QCoro::Task<BrowserPressKeyResult> CefBrowserDriver::pressKey(QString agentId, QString key) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    // Enter may submit and Space may press a button: the focused element is judged first.
    const QString last = key.section(u'+', -1).trimmed().toLower();
    // The part after the last plus sign decides, so "Ctrl+Enter" counts as Enter whatever the
    // modifiers are.
    const bool enter = last == QLatin1String("enter") || last == QLatin1String("return");
    // A literal blank is compared untrimmed, because trimming has turned it into an empty string
    // in last.
    const bool space =
        key == QLatin1String(" ") || last == QLatin1String("space") || last == QLatin1String("spacebar");
    std::optional<Guard> guard;
    // The target is whatever has the focus, so the options are empty. Enter is judged as a key
    // press that submits, Space as a click that does not. Other keys run without a guard.
    if (enter || space)
        guard = Guard{QStringLiteral("focused"), Json::object(),
                      enter ? QStringLiteral("browser_press_key") : QStringLiteral("browser_click"), enter,
                      BrowserSecurityEvaluation::safe()};
    Act act = [=](const std::optional<QString>& held) { return bridge_scripts::pressKeyScript(key, held); };
    // okOptional is set, so a reply without "ok" counts as pressed unless it carries an "error".
    auto acting = actOnPage(agent, QStringLiteral("Pressing ") + key, guard, act,
                            QStringLiteral("Press key failed"), true);
    const Json answer = co_await acting;
    co_return BrowserPressKeyResult::fromJson(answer);
}

QCoro::Task<Json> CefBrowserDriver::setChecked(QString agentId, bool checked, QString label, QString selector,
                                               QString text) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    // The same four values go to the resolving script here and to the acting script below; a
    // change to one needs the same change in the other.
    Json options = Json{{"checked", checked},
                        {"selector", json::toStdString(selector)},
                        {"label", json::toStdString(label)},
                        {"text", json::toStdString(text)}};
    // Ticking a box is a click on it, and so is clearing a ticked one; one already as asked stays
    // untouched.
    Guard guard{QStringLiteral("check"), options, QStringLiteral("browser_click"), false,
                BrowserSecurityEvaluation::safe()};
    Act act = [=](const std::optional<QString>& held) {
        return bridge_scripts::setCheckStateScript(checked, selector, label, text, held);
    };
    auto acting =
        actOnPage(agent, checked ? QStringLiteral("Checking option") : QStringLiteral("Unchecking option"),
                  guard, act, checked ? QStringLiteral("Check failed") : QStringLiteral("Uncheck failed"));
    // A shared path for check and uncheck, which differ in the flag, the label and the failure
    // text; a refusal or a failing reply throws before either builds its result.
    co_return co_await acting;
}

QCoro::Task<BrowserCheckResult> CefBrowserDriver::check(QString agentId, QString label, QString selector,
                                                        QString text) {
    auto setting = setChecked(agentId, true, label, selector, text);
    const Json answer = co_await setting;
    co_return BrowserCheckResult::fromJson(answer, true);
}

QCoro::Task<BrowserUncheckResult> CefBrowserDriver::uncheck(QString agentId, QString label, QString selector,
                                                            QString text) {
    auto setting = setChecked(agentId, false, label, selector, text);
    const Json answer = co_await setting;
    co_return BrowserUncheckResult::fromJson(answer);
}

QCoro::Task<BrowserSelectOptionResult> CefBrowserDriver::selectOption(QString agentId, QString label,
                                                                      QString selector, QString value) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    Json options = Json{{"value", json::toStdString(value)},
                        {"label", json::toStdString(label)},
                        {"selector", json::toStdString(selector)}};
    // Choosing an option may set off page code just as a click does, so it is judged under the
    // click tool's name, without counting as a submission.
    Guard guard{QStringLiteral("select"), options, QStringLiteral("browser_click"), false,
                BrowserSecurityEvaluation::safe()};
    Act act = [=](const std::optional<QString>& held) {
        return bridge_scripts::selectOptionScript(value, label, selector, held);
    };
    auto acting = actOnPage(agent, QStringLiteral("Selecting \"") + value + u'"', guard, act,
                            QStringLiteral("Select option failed"));
    // The reply has passed actOnPage's "ok" check, so the result below describes a selection the
    // page says it made.
    const Json answer = co_await acting;
    co_return BrowserSelectOptionResult::fromJson(answer);
}

}  // namespace tovik::rovivod_ai
