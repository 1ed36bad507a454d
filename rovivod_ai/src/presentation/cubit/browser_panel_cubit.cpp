/*
 * Turns typed input into an address and keeps the pane's state in step with two shared sources,
 * the session manager and the bookmark store. Both notify the same sync step, which rereads the
 * session and bookmarks for the state's agent. Commands go to the manager under that agent's id.
 * The width and the viewport flag live in the cubit's state alone, so a sync carries them over
 * unchanged.
 */
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/webview_controller.h"
#include "rovivod_ai/src/presentation/browser/browser_pane_rules.h"

#include <QDebug>
#include <QUrl>

namespace tovik::rovivod_ai {

namespace {

QString agentOrDefault(const QString& id) {
    const QString t = id.trimmed();
    return t.isEmpty() ? QStringLiteral("default") : t;
}

}  // namespace

std::optional<QString> browserPanelAddress(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (text.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("about:blank");
    if (text.contains(QLatin1String("://"))) {
        // The pane opens web pages only: file, script and browser-internal addresses stay out.
        const QString scheme = QUrl(text).scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return text;
        qDebug().noquote() << QStringLiteral("[BrowserPanelCubit] Refused an address with the scheme ") +
                                  scheme;
        return std::nullopt;
    }
    if (text.contains(u'.') && !text.contains(u' ')) return QStringLiteral("https://") + text;
    return browser_pane::searchAddress(text);
}

QString BrowserPanelCubit::startPage() {
    return defaultStartPage();
}

BrowserPanelCubit::BrowserPanelCubit(std::shared_ptr<BrowserBookmarkStore> bookmarks,
                                     std::shared_ptr<BrowserSessionManager> sessions)
    : Cubit(BrowserPanelState{}), _bookmarks(std::move(bookmarks)), _sessions(std::move(sessions)) {
    // Both callbacks hold a bare this, and the two sources are shared and may outlive the cubit,
    // so the listeners must be removed before it dies.
    _bookmarkListener = _bookmarks->addListener([this] { syncState(); });
    _sessionListener = _sessions->addListener([this] { syncState(); });
    syncState();
}

BrowserPanelCubit::~BrowserPanelCubit() {
    unsubscribe();
}

void BrowserPanelCubit::unsubscribe() {
    // The id is swapped for zero as it is used, so close() followed by the destructor removes each
    // listener once.
    if (_bookmarkListener) _bookmarks->removeListener(std::exchange(_bookmarkListener, 0));
    if (_sessionListener) _sessions->removeListener(std::exchange(_sessionListener, 0));
}

QCoro::Task<void> BrowserPanelCubit::close() {
    unsubscribe();
    closeHolder();
    co_return;
}

void BrowserPanelCubit::syncState() {
    if (isClosed()) return;
    BrowserPanelState next = state();
    next.session = _sessions->sessionStateForAgent(next.agentId);
    const auto tab = next.session.activeTab();
    next.bookmarks = _bookmarks->bookmarks();
    // With no active tab the store is asked about an empty address.
    next.isBookmarked = _bookmarks->isBookmarked(tab ? tab->url : QString());
    emitState(std::move(next));
}

void BrowserPanelCubit::selectAgent(const QString& agentId) {
    const QString agent = agentOrDefault(agentId);
    // The state is copied after this call, so anything a listener emits during it is kept.
    _sessions->setActiveAgent(agent);
    BrowserPanelState next = state();
    next.agentId = agent;
    next.session = _sessions->sessionStateForAgent(agent);
    const auto tab = next.session.activeTab();
    next.bookmarks = _bookmarks->bookmarks();
    next.isBookmarked = _bookmarks->isBookmarked(tab ? tab->url : QString());
    // A close pending from a drag and the viewport control belong to the previous agent's view;
    // the width is kept.
    next.willCloseOnRelease = false;
    next.userControlsViewport = false;
    emitState(std::move(next));
}

QCoro::Task<void> BrowserPanelCubit::navigateTo(QString input) {
    const std::optional<QString> address = browserPanelAddress(input);
    if (!address) co_return;
    // The agent id is read before the first suspension, so selecting another agent while the pane
    // opens does not redirect this navigation.
    auto opening = _sessions->openBrowserPanelForAgent(state().agentId, *address);
    const auto tab = co_await opening;
    co_await tab->navigate(*address);
}

QCoro::Task<void> BrowserPanelCubit::reload() {
    co_await _sessions->activeAutomationForAgent(state().agentId)->reload();
}

QCoro::Task<void> BrowserPanelCubit::goBack() {
    co_await _sessions->activeAutomationForAgent(state().agentId)->goBack();
}

QCoro::Task<void> BrowserPanelCubit::goForward() {
    co_await _sessions->activeAutomationForAgent(state().agentId)->goForward();
}

QCoro::Task<void> BrowserPanelCubit::createNewTab(QString url) {
    co_await _sessions->createTab(state().agentId, url);
}

QCoro::Task<void> BrowserPanelCubit::closeTab(int index) {
    co_await _sessions->closeTab(state().agentId, index);
}

QCoro::Task<void> BrowserPanelCubit::switchTab(int index) {
    co_await _sessions->switchTab(state().agentId, index);
}

void BrowserPanelCubit::resizeTo(double fraction) {
    BrowserPanelState next = state();
    // A NaN would pass through std::clamp, so it is replaced first. The close flag tests the
    // unclamped value: 0.2 gives width 0.35 and a pending close, while 0.8 gives 0.7 and none.
    const double f = std::isnan(fraction) ? kMinWidth : fraction;
    next.widthFraction = std::clamp(f, kMinWidth, kMaxWidth);
    next.willCloseOnRelease = f < kMinWidth;
    emitState(std::move(next));
}

void BrowserPanelCubit::endResize() {
    if (!state().willCloseOnRelease) return;
    BrowserPanelState next = state();
    // The drag left the width at the minimum, so it is put back to the default for the next time
    // the pane opens.
    next.widthFraction = 0.5;
    next.willCloseOnRelease = false;
    emitState(std::move(next));
    closePanel();
}

void BrowserPanelCubit::takeViewportControl() {
    BrowserPanelState next = state();
    next.userControlsViewport = true;
    emitState(std::move(next));
    // The flag above is set even when there is no ready controller; only the focus request depends
    // on one. It runs detached because this method is not a coroutine.
    if (const auto controller = _sessions->activeControllerForAgent(state().agentId);
        controller && controller->readyValue())
        kiv_webview::runDetached(controller->setClientFocus(true), "viewport focus");
}

void BrowserPanelCubit::closePanel() {
    BrowserPanelState next = state();
    next.userControlsViewport = false;
    emitState(std::move(next));
    _sessions->closeBrowserPanelForAgent(state().agentId);
}

}  // namespace tovik::rovivod_ai
