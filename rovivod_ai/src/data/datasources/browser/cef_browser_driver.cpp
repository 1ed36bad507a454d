#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"

#include <algorithm>

#include "rovivod_ai/src/data/datasources/browser/cef_js_bridge_scripts.h"

#include "kiv_webview/src/bridge/page_bridge_scripts.h"

#include "platform/async/error_text.h"

namespace tovik::rovivod_ai {

namespace {

QString textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? json::toQString(it->get_ref<const std::string&>()) : QString();
}

bool hasText(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_string();
}

}  // namespace

QString browserErrorText(const std::exception_ptr& error) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const BrowserStateError& e) {
        return QStringLiteral("Bad state: ") + e.message();
    } catch (...) {
    }
    return describeError(error);
}

std::shared_ptr<BrowserService> BrowserDriverFactory::create(std::shared_ptr<BrowserSecurityPolicy> policy,
                                                             std::shared_ptr<BrowserSessionManager> sessions,
                                                             BrowserClipboardWriter clipboard) {
    return std::make_shared<CefBrowserDriver>(std::move(policy), std::move(sessions), std::move(clipboard));
}

CefBrowserDriver::CefBrowserDriver(std::shared_ptr<BrowserSecurityPolicy> policy,
                                   std::shared_ptr<BrowserSessionManager> sessions, BrowserClipboardWriter clipboard)
    : _policy(policy ? std::move(policy) : std::make_shared<BrowserSecurityPolicy>()),
      _sessions(std::move(sessions)),
      _clipboard(std::move(clipboard)) {}

// ---- The bracket

QCoro::Task<CefBrowserDriver::Tab> CefBrowserDriver::prepareActiveTab(QString label, QString agentId,
                                                                      QString initialUrl) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    _sessions->setAgentActionOverlay(agent, label, std::nullopt);
    try {
        auto opening = _sessions->openBrowserPanelForAgent(agent, initialUrl);
        co_return co_await opening;
    } catch (...) {
        _sessions->setAgentActionOverlay(agent, std::nullopt, std::nullopt);
        throw;
    }
}

void CefBrowserDriver::requireLive(const Tab& tab) {
    if (!tab || !tab->hasLiveController()) throw BrowserStateError(browserNotReadyMessage());
}

void CefBrowserDriver::clearActionOverlay(const QString& agentId, const Tab& tab) {
    const QString agent = !agentId.isEmpty() ? agentId : (tab ? tab->agentId() : QString());
    _sessions->setAgentActionOverlay(agent, std::nullopt, std::nullopt);
}

CefBrowserDriver::Tab CefBrowserDriver::quietTab(const QString& agentId) {
    return _sessions->activeAutomationForAgent(_sessions->resolveTargetAgentId(agentId, QString()));
}

QCoro::Task<Json> CefBrowserDriver::visibleScript(QString agentId, QString label, QString script) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(label, agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    Json answer;
    try {
        requireLive(tab);
        auto evaluating = tab->evaluateJson(script);
        answer = co_await evaluating;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return answer;
}

// ---- Navigation

QCoro::Task<BrowserOpenResult> CefBrowserDriver::open(QString agentId, QString url) {
    // The address as given and as it will be loaded: "javascript:x" gains no "https://" to hide behind.
    const QString target = BrowserAutomationSession::normalizeUrl(url);
    for (const QString& address : {url.trimmed().isEmpty() ? target : url, target}) {
        const auto verdict = _policy->validateNavigationUrl(address);
        if (verdict.blocked) throw BrowserStateError(verdict.error.value_or(QStringLiteral("Blocked navigation URL.")));
    }
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const QString label = QStringLiteral("Navigating to ") + target;
    auto preparing = prepareActiveTab(label, agent, target);
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserOpenResult result;
    try {
        requireLive(tab);
        auto navigating = tab->navigate(target);
        result = co_await navigating;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<BrowserBackResult> CefBrowserDriver::back(QString agentId) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Navigating back"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    try {
        requireLive(tab);
        auto going = tab->goBack();
        co_await going;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return BrowserBackResult{tab->url(), tab->title(), 200};
}

QCoro::Task<BrowserForwardResult> CefBrowserDriver::forward(QString agentId) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Navigating forward"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    try {
        requireLive(tab);
        auto going = tab->goForward();
        co_await going;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return BrowserForwardResult{tab->url(), tab->title(), 200};
}

QCoro::Task<BrowserReloadResult> CefBrowserDriver::reload(QString agentId) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Reloading page"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    try {
        requireLive(tab);
        auto reloading = tab->reload();
        co_await reloading;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return BrowserReloadResult{tab->url(), tab->title(), 200, tab->tabIndex()};
}

QCoro::Task<BrowserNavigationHistoryResult> CefBrowserDriver::navigateHistory(QString agentId, int delta) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const QString label = QStringLiteral("Jumping %1 steps in history").arg(delta);
    auto preparing = prepareActiveTab(label, agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    try {
        requireLive(tab);
        auto moving = tab->navigateHistoryDelta(delta);
        co_await moving;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return BrowserNavigationHistoryResult{delta, tab->url(), tab->title(), 200};
}

// ---- Tabs

BrowserTabManagerResult CefBrowserDriver::tabList(const QString& agent, const QString& action) {
    BrowserTabManagerResult r;
    r.action = action;
    const auto state = _sessions->sessionStateForAgent(agent);
    r.activeTabIndex = state.activeIndex;
    for (int i = 0; i < state.tabs.size(); ++i) r.tabs.append(BrowserTabInfo{i, state.tabs[i].title, state.tabs[i].url});
    return r;
}

QCoro::Task<BrowserTabManagerResult> CefBrowserDriver::manageTabs(QString agentId, QString rawAction, int tabIndex,
                                                                  QString url) {
    const QString action = rawAction.trimmed().toLower();
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const QString label = QStringLiteral("Tab action: ") + action;
    auto preparing = prepareActiveTab(label, agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    try {
        requireLive(tab);
        if (action == QLatin1String("new_tab") || action == QLatin1String("new") || action == QLatin1String("open")) {
            const QString address = url.trimmed().isEmpty() ? defaultStartPage() : url.trimmed();
            const auto verdict = _policy->validateNavigationUrl(address);
            if (verdict.blocked) throw BrowserStateError(verdict.error.value_or(QStringLiteral("Blocked URL")));
            auto creating = _sessions->createTab(agent, address);
            co_await creating;
        } else if (action == QLatin1String("switch_tab") || action == QLatin1String("switch")) {
            auto switching = _sessions->switchTab(agent, std::max(0, tabIndex));
            co_await switching;
        } else if (action == QLatin1String("close_tab") || action == QLatin1String("close")) {
            auto closing = _sessions->closeTab(agent, tabIndex);
            co_await closing;
        } else if (action == QLatin1String("duplicate_tab") || action == QLatin1String("duplicate")) {
            const auto tabs = _sessions->tabsForAgent(agent);
            const Tab source = tabIndex < 0 ? _sessions->activeAutomationForAgent(agent)
                                            : tabs.at(std::clamp(tabIndex, 0, int(tabs.size()) - 1));
            const QString address = source->url();
            auto creating = _sessions->createTab(agent, address);
            co_await creating;
        }
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return tabList(agent, action);
}

QCoro::Task<BrowserTabManagerResult> CefBrowserDriver::closeTab(QString agentId, int tabIndex) {
    auto managing = manageTabs(agentId, QStringLiteral("close_tab"), tabIndex, QString());
    co_return co_await managing;
}

QCoro::Task<BrowserTabManagerResult> CefBrowserDriver::duplicateTab(QString agentId, int tabIndex) {
    auto managing = manageTabs(agentId, QStringLiteral("duplicate_tab"), tabIndex, QString());
    co_return co_await managing;
}

QCoro::Task<BrowserActiveTabResult> CefBrowserDriver::getActiveTab(QString agentId) {
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    const auto tabs = _sessions->tabsForAgent(agent);
    const int index = _sessions->activeTabIndexForAgent(agent);
    const Tab tab = tabs.at(std::clamp(index, 0, int(tabs.size()) - 1));
    co_return BrowserActiveTabResult{index, tab->title(), tab->url(), qint64(tabs.size())};
}

// ---- Reading the page

QCoro::Task<BrowserGetPageInfoResult> CefBrowserDriver::getPageInfo(QString agentId) {
    const Tab tab = quietTab(agentId);
    requireLive(tab);
    auto evaluating = tab->evaluateJson(kiv_webview::pageInformationScript());
    const Json answer = co_await evaluating;
    co_return BrowserGetPageInfoResult::fromJson(answer);
}

QCoro::Task<BrowserGetTitleResult> CefBrowserDriver::getTitle(QString agentId) {
    const Tab tab = quietTab(agentId);
    QString title = tab->title(), url = tab->url();
    if (tab->hasLiveController()) {
        auto evaluating = tab->evaluateJson(kiv_webview::pageInformationScript());
        const Json answer = co_await evaluating;
        if (hasText(answer, "title")) title = textOf(answer, "title");
        if (hasText(answer, "url")) url = textOf(answer, "url");
    } else if (title.isEmpty()) {
        throw BrowserStateError(browserNotReadyMessage());
    }
    co_return BrowserGetTitleResult{title, url};
}

QCoro::Task<BrowserGetUrlResult> CefBrowserDriver::getUrl(QString agentId) {
    const Tab tab = quietTab(agentId);
    QString title = tab->title(), url = tab->url();
    if (tab->hasLiveController()) {
        auto evaluating = tab->evaluateJson(kiv_webview::pageInformationScript());
        const Json answer = co_await evaluating;
        if (hasText(answer, "title")) title = textOf(answer, "title");
        if (hasText(answer, "url")) url = textOf(answer, "url");
    } else if (url.isEmpty()) {
        throw BrowserStateError(browserNotReadyMessage());
    }
    co_return BrowserGetUrlResult{url, title};
}

QCoro::Task<BrowserGetTextResult> CefBrowserDriver::getText(QString agentId) {
    auto running = visibleScript(agentId, QStringLiteral("Reading page text"), bridge_scripts::pageTextScript());
    const Json answer = co_await running;
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    if (!answer.contains("text"))
        throw BrowserStateError(QStringLiteral("CEF did not return page text. The page script produced no text field."));
    BrowserGetTextResult r = BrowserGetTextResult::fromJson(answer);
    r.text = _policy->wrapUntrustedWebContent(r.text, QStringLiteral("page_text"), r.url);
    co_return r;
}

QCoro::Task<BrowserGetDomResult> CefBrowserDriver::getDom(QString agentId, int depth, bool includeAttributes,
                                                          bool interactiveOnly, QString selector) {
    const QString script = bridge_scripts::getDomScript(depth, includeAttributes, interactiveOnly, selector);
    auto running = visibleScript(agentId, QStringLiteral("Inspecting DOM"), script);
    Json answer = co_await running;
    if (!answer.contains("dom") || !answer["dom"].is_object()) answer["dom"] = Json::object();
    answer["dom"] = _policy->sanitizeDomMap(answer["dom"]);
    co_return BrowserGetDomResult::fromJson(answer);
}

QCoro::Task<BrowserLinksResult> CefBrowserDriver::links(QString agentId) {
    auto running = visibleScript(agentId, QStringLiteral("Collecting page links"), bridge_scripts::linksScript());
    const Json answer = co_await running;
    co_return BrowserLinksResult::fromJson(answer);
}

QCoro::Task<BrowserFindTextResult> CefBrowserDriver::findText(QString agentId, bool caseSensitive, QString query) {
    const QString label = QStringLiteral("Finding \"") + query + u'"';
    auto running = visibleScript(agentId, label, bridge_scripts::findTextScript(caseSensitive, query));
    const Json answer = co_await running;
    co_return BrowserFindTextResult::fromJson(answer);
}

QCoro::Task<BrowserGetElementTextResult> CefBrowserDriver::getElementText(QString agentId, QString selector) {
    if (_policy->isPasswordTarget(selector)) {
        const Tab tab = quietTab(agentId);
        co_return BrowserGetElementTextResult{BrowserSecurityPolicy::kRedacted, selector, QStringLiteral("input"),
                                              tab->url(), tab->title()};
    }
    const QString label = QStringLiteral("Reading element ") + selector;
    auto running = visibleScript(agentId, label, bridge_scripts::getElementTextScript(selector));
    const Json answer = co_await running;
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    BrowserGetElementTextResult r = BrowserGetElementTextResult::fromJson(answer);
    r.text = _policy->wrapUntrustedWebContent(r.text, QStringLiteral("element_text"), r.url);
    co_return r;
}

QCoro::Task<BrowserGetElementAttributeResult> CefBrowserDriver::getElementAttribute(QString agentId,
                                                                                    QString attribute,
                                                                                    QString selector) {
    if (attribute.toLower() == QLatin1String("value") && _policy->isPasswordTarget(selector)) {
        const Tab tab = quietTab(agentId);
        co_return BrowserGetElementAttributeResult{attribute, BrowserSecurityPolicy::kRedacted, selector,
                                                   QStringLiteral("input"), tab->url(), tab->title()};
    }
    const QString label = QStringLiteral("Reading @") + attribute + QStringLiteral(" on ") + selector;
    auto running = visibleScript(agentId, label, bridge_scripts::getElementAttributeScript(attribute, selector));
    const Json answer = co_await running;
    if (const QString error = textOf(answer, "error"); !error.isEmpty()) throw BrowserStateError(error);
    co_return BrowserGetElementAttributeResult::fromJson(answer);
}

// ---- Waits

std::chrono::milliseconds browserWaitLimit(qint64 timeoutMs) {
    const qint64 given = timeoutMs <= 0 ? 10000 : timeoutMs;
    return std::chrono::milliseconds(std::clamp<qint64>(given, 500, 30000));
}

QCoro::Task<BrowserWaitForResult> CefBrowserDriver::pollCondition(Tab tab, QString state,
                                                                  std::chrono::milliseconds limit, QString selector,
                                                                  QString text, QString target) {
    const auto start = tab->now();
    while (tab->now() - start < limit) {
        // A poll whose script fails answers no "satisfied": not met, the wait goes on.
        auto evaluating = tab->evaluateJson(bridge_scripts::waitConditionScript(text, selector, state));
        const Json answer = co_await evaluating;
        const auto it = answer.find("satisfied");
        if (it != answer.end() && it->is_boolean() && it->get<bool>()) {
            const QString url = textOf(answer, "url"), title = textOf(answer, "title");
            co_return BrowserWaitForResult{true, target, qint64((tab->now() - start).count()),
                                           url.isEmpty() ? tab->url() : url, title.isEmpty() ? tab->title() : title};
        }
        auto pausing = tab->sleep(std::chrono::milliseconds(200));
        co_await pausing;
    }
    co_return BrowserWaitForResult{false, target, qint64(limit.count()), tab->url(), tab->title()};
}

QCoro::Task<BrowserWaitForResult> CefBrowserDriver::waitFor(QString agentId, QString state, int timeoutMs,
                                                            QString selector, QString text) {
    const auto limit = browserWaitLimit(timeoutMs);
    const QString target = !text.isEmpty() ? text : !selector.isEmpty() ? selector : state;
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Waiting for ") + target, agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserWaitForResult result;
    try {
        requireLive(tab);
        auto polling = pollCondition(tab, state.trimmed().toLower(), limit, selector, text, target);
        result = co_await polling;
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<BrowserWaitForLoadStateResult> CefBrowserDriver::waitForLoadState(QString agentId, QString state,
                                                                              int timeoutMs) {
    const auto limit = browserWaitLimit(timeoutMs);
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Waiting for ") + state + QStringLiteral(" state"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserWaitForLoadStateResult result;
    try {
        requireLive(tab);
        const auto start = tab->now();
        if (state.toLower() == QLatin1String("networkidle")) {
            auto waiting = waitFor(agent, QStringLiteral("networkidle"), timeoutMs, QString(), QString());
            const BrowserWaitForResult idle = co_await waiting;
            result = {state, idle.url, idle.title, idle.elapsedMs, !idle.found};
        } else {
            auto ending = tab->waitForLoadEnd(limit);
            const bool ended = co_await ending;
            result = {state, tab->url(), tab->title(), qint64((tab->now() - start).count()), !ended};
        }
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<BrowserWaitForNavigationResult> CefBrowserDriver::waitForNavigation(QString agentId, int timeoutMs) {
    const auto limit = browserWaitLimit(timeoutMs);
    const QString agent = _sessions->resolveTargetAgentId(agentId, QString());
    auto preparing = prepareActiveTab(QStringLiteral("Waiting for navigation"), agent, QString());
    const Tab tab = co_await preparing;
    std::exception_ptr error;
    BrowserWaitForNavigationResult result;
    try {
        requireLive(tab);
        const auto start = tab->now();
        auto ending = tab->waitForLoadEnd(limit);
        const bool ended = co_await ending;
        result = {tab->url(), tab->title(), 200, qint64((tab->now() - start).count()), !ended};
    } catch (...) {
        error = std::current_exception();
    }
    clearActionOverlay(agent, tab);
    if (error) std::rethrow_exception(error);
    co_return result;
}

// ---- Scrolling

QCoro::Task<BrowserScrollResult> CefBrowserDriver::scroll(QString agentId, QString direction) {
    auto running = visibleScript(agentId, QStringLiteral("Scrolling ") + direction, bridge_scripts::scrollScript(direction));
    const Json answer = co_await running;
    co_return BrowserScrollResult::fromJson(answer);
}

// ---- Pointer

QCoro::Task<Json> CefBrowserDriver::pageOperation(QString agentId, QString label, QString script, QString failure) {
    auto running = visibleScript(agentId, label, script);
    Json answer = co_await running;
    // A reply without "ok" (a time-out, a channel error) is no failure of these steps.
    const auto ok = answer.find("ok");
    if (ok != answer.end() && ok->is_boolean() && !ok->get<bool>()) {
        const QString error = textOf(answer, "error");
        throw BrowserStateError(error.isEmpty() ? failure : error);
    }
    co_return answer;
}

QCoro::Task<BrowserHoverResult> CefBrowserDriver::hover(QString agentId, QString selector, QString text,
                                                        std::optional<qint64> x, std::optional<qint64> y) {
    const QString label = QStringLiteral("Hovering ") + (!text.isEmpty() ? text : selector);
    auto running = pageOperation(agentId, label,
                                 bridge_scripts::clickTargetScript(text, selector, std::nullopt, x, y,
                                                                   QStringLiteral("hover")),
                                 QStringLiteral("Hover failed"));
    const Json answer = co_await running;
    co_return BrowserHoverResult::fromJson(answer);
}

QCoro::Task<BrowserRightClickResult> CefBrowserDriver::rightClick(QString agentId, QString selector, QString text,
                                                                  std::optional<qint64> x, std::optional<qint64> y) {
    const QString label = QStringLiteral("Right-clicking ") + (!text.isEmpty() ? text : selector);
    auto running = pageOperation(agentId, label,
                                 bridge_scripts::clickTargetScript(text, selector, std::nullopt, x, y,
                                                                   QStringLiteral("right_click")),
                                 QStringLiteral("Right-click failed"));
    const Json answer = co_await running;
    co_return BrowserRightClickResult::fromJson(answer);
}

// ---- Selections

QCoro::Task<BrowserSelectTextResult> CefBrowserDriver::selectText(QString agentId, QString selector, QString text,
                                                                  std::optional<qint64> startOffset,
                                                                  std::optional<qint64> endOffset) {
    auto running = pageOperation(agentId, QStringLiteral("Selecting text"),
                                 bridge_scripts::selectOrCopyTextScript(selector, text, startOffset, endOffset),
                                 QStringLiteral("Select text failed"));
    const Json answer = co_await running;
    co_return BrowserSelectTextResult::fromJson(answer);
}

// ---- Form fields

QCoro::Task<BrowserClearResult> CefBrowserDriver::clear(QString agentId, QString label, QString selector) {
    auto running = pageOperation(agentId, QStringLiteral("Clearing field"),
                                 bridge_scripts::fillFieldScript(selector, QString(), label, std::nullopt, true),
                                 QStringLiteral("Clear failed"));
    const Json answer = co_await running;
    const Tab tab = quietTab(agentId);
    const QString target = textOf(answer, "target");
    const QString url = textOf(answer, "url"), title = textOf(answer, "title");
    co_return BrowserClearResult{!target.isEmpty() ? target : (!selector.isEmpty() ? selector : label),
                                 !url.isEmpty() || !tab ? url : tab->url(), !title.isEmpty() || !tab ? title : tab->title()};
}

QCoro::Task<BrowserCopyTextResult> CefBrowserDriver::copyText(QString agentId, QString selector, QString text) {
    auto selecting = selectText(agentId, selector, text, std::nullopt, std::nullopt);
    const BrowserSelectTextResult selected = co_await selecting;
    if (!_clipboard) throw BrowserStateError(QStringLiteral("Could not use the clipboard."));
    auto writing = _clipboard(selected.selectedText);
    const std::optional<QString> error = co_await writing;
    if (error) throw BrowserStateError(*error);
    co_return BrowserCopyTextResult{selected.selectedText, qint64(selected.selectedText.size()), selected.url,
                                    selected.title};
}

}  // namespace tovik::rovivod_ai
