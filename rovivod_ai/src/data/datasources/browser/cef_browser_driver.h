// The browser operations on the agents' in-app browsers: finds the tab an operation is about,
// shows the user what the agent does on it (the action overlay, cleared again after success and
// failure), runs the work through the tab session or one operation script, and maps the answer to
// its record, applying the security policy where page content goes back to the model.
#pragma once

#include "rovivod_ai/src/domain/browser/browser_downloads.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

#include <functional>

namespace tovik::rovivod_ai {

// The browser service of this build: the driver over the in-app browsers.
struct BrowserDriverFactory {
    static std::shared_ptr<BrowserService> create(std::shared_ptr<BrowserSecurityPolicy> policy,
                                                  std::shared_ptr<BrowserSessionManager> sessions,
                                                  BrowserClipboardWriter clipboard = {},
                                                  BrowserDownloadsRoot downloadsRoot = {});
};

class CefBrowserDriver final : public BrowserService {
  public:
    using Tab = BrowserSessionManager::Tab;

    CefBrowserDriver(std::shared_ptr<BrowserSecurityPolicy> policy,
                     std::shared_ptr<BrowserSessionManager> sessions, BrowserClipboardWriter clipboard = {},
                     BrowserDownloadsRoot downloadsRoot = {});
    bool isAvailable() const override { return _sessions != nullptr; }

    QCoro::Task<BrowserOpenResult> open(QString agentId, QString url) override;
    QCoro::Task<BrowserBackResult> back(QString agentId) override;
    QCoro::Task<BrowserForwardResult> forward(QString agentId) override;
    QCoro::Task<BrowserReloadResult> reload(QString agentId) override;
    QCoro::Task<BrowserNavigationHistoryResult> navigateHistory(QString agentId, int delta) override;
    QCoro::Task<BrowserTabManagerResult> manageTabs(QString agentId, QString action, int tabIndex,
                                                    QString url) override;
    QCoro::Task<BrowserTabManagerResult> closeTab(QString agentId, int tabIndex) override;
    QCoro::Task<BrowserTabManagerResult> duplicateTab(QString agentId, int tabIndex) override;
    QCoro::Task<BrowserActiveTabResult> getActiveTab(QString agentId) override;

    QCoro::Task<BrowserGetPageInfoResult> getPageInfo(QString agentId) override;
    QCoro::Task<BrowserGetTitleResult> getTitle(QString agentId) override;
    QCoro::Task<BrowserGetUrlResult> getUrl(QString agentId) override;
    QCoro::Task<BrowserGetTextResult> getText(QString agentId) override;
    QCoro::Task<BrowserGetDomResult> getDom(QString agentId, int depth, bool includeAttributes,
                                            bool interactiveOnly, QString selector) override;
    QCoro::Task<BrowserLinksResult> links(QString agentId) override;
    QCoro::Task<BrowserFindTextResult> findText(QString agentId, bool caseSensitive, QString query) override;
    QCoro::Task<BrowserGetElementTextResult> getElementText(QString agentId, QString selector) override;
    QCoro::Task<BrowserGetElementAttributeResult> getElementAttribute(QString agentId, QString attribute,
                                                                      QString selector) override;

    QCoro::Task<BrowserWaitForResult> waitFor(QString agentId, QString state, int timeoutMs, QString selector,
                                              QString text) override;
    QCoro::Task<BrowserWaitForLoadStateResult> waitForLoadState(QString agentId, QString state,
                                                                int timeoutMs) override;
    QCoro::Task<BrowserWaitForNavigationResult> waitForNavigation(QString agentId, int timeoutMs) override;
    QCoro::Task<BrowserScrollResult> scroll(QString agentId, QString direction) override;
    QCoro::Task<BrowserHoverResult> hover(QString agentId, QString selector, QString text,
                                          std::optional<qint64> x, std::optional<qint64> y) override;
    QCoro::Task<BrowserRightClickResult> rightClick(QString agentId, QString selector, QString text,
                                                    std::optional<qint64> x,
                                                    std::optional<qint64> y) override;
    QCoro::Task<BrowserClickResult> click(QString agentId, QString text, QString selector,
                                          std::optional<qint64> index, std::optional<qint64> x,
                                          std::optional<qint64> y) override;
    QCoro::Task<BrowserDoubleClickResult> doubleClick(QString agentId, QString selector, QString text,
                                                      std::optional<qint64> x,
                                                      std::optional<qint64> y) override;
    QCoro::Task<BrowserClickAtResult> clickAt(QString agentId, qint64 x, qint64 y) override;
    QCoro::Task<BrowserFillResult> fill(QString agentId, QString selector, QString label,
                                        std::optional<qint64> index, QString value, bool pressEnter) override;
    QCoro::Task<BrowserTypeResult> type(QString agentId, QString selector, QString text, qint64 delayMs,
                                        bool clearFirst) override;
    QCoro::Task<BrowserPressKeyResult> pressKey(QString agentId, QString key) override;
    QCoro::Task<BrowserCheckResult> check(QString agentId, QString label, QString selector,
                                          QString text) override;
    QCoro::Task<BrowserUncheckResult> uncheck(QString agentId, QString label, QString selector,
                                              QString text) override;
    QCoro::Task<BrowserSelectOptionResult> selectOption(QString agentId, QString label, QString selector,
                                                        QString value) override;
    QCoro::Task<BrowserCopyTextResult> copyText(QString agentId, QString selector, QString text) override;
    QCoro::Task<BrowserClearResult> clear(QString agentId, QString label, QString selector) override;
    QCoro::Task<BrowserSelectTextResult> selectText(QString agentId, QString selector, QString text,
                                                    std::optional<qint64> startOffset,
                                                    std::optional<qint64> endOffset) override;

    // The code units of a text cut into keystrokes: a high surrogate with the unit after it, every
    // other unit alone.
    static QStringList keystrokePieces(const QString& text);

    // Files, browser state and captures (cef_browser_driver_files.cpp, cef_browser_driver_capture.cpp).
    QCoro::Task<BrowserDownloadFileResult> downloadFile(QString agentId, QString destination,
                                                        QString fileName, QString selector, int timeoutMs,
                                                        QString url) override;
    QCoro::Task<BrowserGetDownloadsResult> getDownloads(QString agentId, int limit) override;
    QCoro::Task<BrowserWaitForDownloadResult> waitForDownload(QString agentId, QString pathFragment,
                                                              QString nameFragment, int pollIntervalMs,
                                                              int timeoutMs) override;
    QCoro::Task<BrowserUploadMultipleFilesResult> uploadFiles(QString agentId, QStringList paths,
                                                              QString selector) override;
    QCoro::Task<BrowserGetCookiesResult> getCookies(QString agentId, std::optional<QStringList> names,
                                                    std::optional<QStringList> urls) override;
    QCoro::Task<BrowserClearCookiesResult> clearCookies(QString agentId, std::optional<QString> domain,
                                                        std::optional<QString> name,
                                                        std::optional<QString> path) override;
    QCoro::Task<BrowserGetStorageResult> getStorage(QString agentId, std::optional<QString> key,
                                                    QString type) override;
    QCoro::Task<BrowserSetStorageResult> setStorage(QString agentId, QString key, QString type,
                                                    QString value) override;
    QCoro::Task<BrowserGetConsoleLogsResult> getConsoleLogs(QString agentId, bool clear,
                                                            std::optional<QString> level, int limit) override;
    QCoro::Task<BrowserGetNetworkErrorsResult> getNetworkErrors(QString agentId, bool clear,
                                                                int limit) override;
    QCoro::Task<BrowserScreenshotResult> screenshot(QString agentId) override;
    QCoro::Task<BrowserSavePageResult> savePage(QString agentId, QString format, bool fullPage,
                                                QString path) override;

    // The root of downloads and saved pages; the system's temporary folder when none is known.
    QString downloadsRoot() const override;
    // Limits of HTTP downloads (tests shorten them).
    void setDownloadLimits(browser_downloads::Limits limits) { _downloadLimits = limits; }

  private:
    // How an action is guarded: the element is resolved first (`kind` and `options` of
    // resolveTargetScript), judged as `tool` would be (`submits`: Enter or a line break), and the
    // user is asked when that needs a confirmation the call's own arguments (`arguments`) did not
    // already get.
    struct Guard {
        QString kind;
        Json options;
        QString tool;
        bool submits = false;
        BrowserSecurityEvaluation arguments;
    };
    using Act = std::function<QString(const std::optional<QString>& held)>;
    // Inside the bracket: with a guard, resolve, judge, maybe ask, then run `act` on the held
    // element; without one, run `act` alone. "ok" false fails with its "error" or `failure`, and
    // so does a reply without "ok" unless `okOptional` (then only an "error" fails). With
    // `keepOverlay` the overlay is left to the caller.
    QCoro::Task<Json> actOnPage(QString agent, QString label, std::optional<Guard> guard, Act act,
                                QString failure, bool okOptional = false, bool keepOverlay = false);
    QCoro::Task<std::optional<QString>> resolveAndConfirm(Tab tab, QString agent, Guard guard,
                                                          QString failure);
    // What a selector's element leads to: bytes, or an address to fetch.
    struct DownloadSource {
        std::optional<QByteArray> bytes;
        QString fileName;
        QString mimeType;
        QString url;
        // A file the page's own download left in the private folder (moved, not copied).
        QString stagedPath;
    };
    QCoro::Task<DownloadSource> resolveClickDownload(QString selector, Tab tab, int timeoutMs);
    // The selector's element clicked, then the download the page started for it within `window`.
    QCoro::Task<std::optional<DownloadSource>> clickedDownload(Tab tab, QString selector, QString suggested,
                                                               std::chrono::milliseconds window);
    QCoro::Task<QList<QNetworkCookie>> cookiesFor(Tab tab);
    QCoro::Task<std::optional<BrowserViewportShot>> captureScreenshotShot(Tab tab);
    QCoro::Task<std::optional<BrowserViewportShot>> captureNativeShot(Tab tab);
    QCoro::Task<std::optional<BrowserViewportShot>> captureViewportWithRetry(QString tabId, int attempts);
    QCoro::Task<std::optional<BrowserViewportShot>> captureDomSnapshot(Tab tab, qint64 maxHeight);
    QCoro::Task<QList<BrowserViewportShot>> capturePageFrames(Tab tab, bool fullPage);
    QCoro::Task<BrowserSavePageResult> savePageIn(Tab tab, QString format, bool fullPage, QString path);

    // The page operation steps: bracket, one script, "ok" false fails with its "error" or `failure`.
    QCoro::Task<Json> pageOperation(QString agentId, QString label, QString script, QString failure);
    // Ticks (`checked`) or clears the box of a label, a selector or a text.
    QCoro::Task<Json> setChecked(QString agentId, bool checked, QString label, QString selector,
                                 QString text);
    // A pointer `action` on the target of a text, a selector or a point, shown as "`doing` <target>".
    QCoro::Task<Json> pointerOperation(QString agentId, QString doing, QString selector, QString text,
                                       std::optional<qint64> x, std::optional<qint64> y, QString action,
                                       QString failure);
    // Polls the condition script every 200 ms on the tab the wait began with.
    static QCoro::Task<BrowserWaitForResult> pollCondition(Tab tab, QString state,
                                                           std::chrono::milliseconds limit, QString selector,
                                                           QString text, QString target);
    // The visible-operation bracket: overlay and panel, a live tab, the work, the overlay cleared
    // (kept with `keepOverlay`) whether the work threw or not; answers the tab it worked on.
    using Work = std::function<QCoro::Task<void>(Tab tab)>;
    QCoro::Task<Tab> onVisibleTab(QString agent, QString label, QString initialUrl, Work work,
                                  bool keepOverlay = false);
    // The bracket around one step of the agent's active tab (back, forward, reload, a jump in its
    // history); answers the tab after it.
    using Step = std::function<QCoro::Task<void>(BrowserAutomationSession& tab)>;
    QCoro::Task<Tab> stepActiveTab(QString agentId, QString label, Step step);
    // The bracket around one script.
    QCoro::Task<Json> visibleScript(QString agentId, QString label, QString script);
    QCoro::Task<Tab> prepareActiveTab(QString label, QString agentId, QString initialUrl);
    static void requireLive(const Tab& tab);
    void clearActionOverlay(const QString& agentId, const Tab& tab);
    Tab quietTab(const QString& agentId);
    // The quiet tab's title and address as its live page reports them, else as the tab last knew
    // them; without a live page an empty title (`titleNeeded`) or address is an error.
    QCoro::Task<std::pair<QString, QString>> titleAndUrl(QString agentId, bool titleNeeded);
    // The page's last dialog text, read and cleared. The native side records a dialog once the
    // script that raised it has ended, so an action reads it again after its own script.
    static QCoro::Task<std::optional<QString>> takeDialogMessage(Tab tab);
    BrowserTabManagerResult tabList(const QString& agent, const QString& action);

    std::shared_ptr<BrowserSecurityPolicy> _policy;
    std::shared_ptr<BrowserSessionManager> _sessions;
    BrowserClipboardWriter _clipboard;
    BrowserDownloadsRoot _downloadsRoot;
    browser_downloads::Limits _downloadLimits;
};

}  // namespace tovik::rovivod_ai
