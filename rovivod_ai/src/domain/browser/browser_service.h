// The operations the browser tools call, each on the active tab of the agent whose run calls it:
// `agentId` is the run's agent (empty: the session manager resolves it). Each completes with its
// record or fails with BrowserStateError (the driver's refusals and page failures) or
// BrowserIndexError ("tabIndex"). The driver implements them; the operations of pointers, forms,
// waits, captures, downloads and browser state come with their tools.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "rovivod_ai/src/domain/browser/entities/browser_session_models.h"
#include "rovivod_ai/src/domain/browser/services/browser_security_policy.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>

namespace tovik::rovivod_ai {

class BrowserSessionManager;

class BrowserService {
  public:
    virtual ~BrowserService() = default;
    virtual bool isAvailable() const = 0;

    // Navigation and tabs.
    virtual QCoro::Task<BrowserOpenResult> open(QString agentId, QString url) = 0;
    virtual QCoro::Task<BrowserBackResult> back(QString agentId) = 0;
    virtual QCoro::Task<BrowserForwardResult> forward(QString agentId) = 0;
    virtual QCoro::Task<BrowserReloadResult> reload(QString agentId) = 0;
    virtual QCoro::Task<BrowserNavigationHistoryResult> navigateHistory(QString agentId, int delta) = 0;
    virtual QCoro::Task<BrowserTabManagerResult> manageTabs(QString agentId, QString action, int tabIndex,
                                                            QString url) = 0;
    virtual QCoro::Task<BrowserTabManagerResult> closeTab(QString agentId, int tabIndex) = 0;
    virtual QCoro::Task<BrowserTabManagerResult> duplicateTab(QString agentId, int tabIndex) = 0;
    virtual QCoro::Task<BrowserActiveTabResult> getActiveTab(QString agentId) = 0;

    // Reading the page.
    virtual QCoro::Task<BrowserGetPageInfoResult> getPageInfo(QString agentId) = 0;
    virtual QCoro::Task<BrowserGetTitleResult> getTitle(QString agentId) = 0;
    virtual QCoro::Task<BrowserGetUrlResult> getUrl(QString agentId) = 0;
    virtual QCoro::Task<BrowserGetTextResult> getText(QString agentId) = 0;
    virtual QCoro::Task<BrowserGetDomResult> getDom(QString agentId, int depth, bool includeAttributes,
                                                    bool interactiveOnly, QString selector) = 0;
    virtual QCoro::Task<BrowserLinksResult> links(QString agentId) = 0;
    virtual QCoro::Task<BrowserFindTextResult> findText(QString agentId, bool caseSensitive, QString query) = 0;
    virtual QCoro::Task<BrowserGetElementTextResult> getElementText(QString agentId, QString selector) = 0;
    virtual QCoro::Task<BrowserGetElementAttributeResult> getElementAttribute(QString agentId, QString attribute,
                                                                              QString selector) = 0;

    // Waits: a time limit of 0 or less is 10 s, every limit is held within 0.5 to 30 s; running out
    // of time is an answer (found false, timed out), not a failure.
    virtual QCoro::Task<BrowserWaitForResult> waitFor(QString agentId, QString state, int timeoutMs, QString selector,
                                                      QString text) = 0;
    virtual QCoro::Task<BrowserWaitForLoadStateResult> waitForLoadState(QString agentId, QString state,
                                                                        int timeoutMs) = 0;
    virtual QCoro::Task<BrowserWaitForNavigationResult> waitForNavigation(QString agentId, int timeoutMs) = 0;

    // Scrolls the panel under the viewport's centre, or the document: "top", "bottom", "up", else down.
    // A failing page reply is not a failure: the record then says "down".
    virtual QCoro::Task<BrowserScrollResult> scroll(QString agentId, QString direction) = 0;

    // Pointer actions as page events on the element found by selector, point or text.
    virtual QCoro::Task<BrowserHoverResult> hover(QString agentId, QString selector, QString text,
                                                  std::optional<qint64> x, std::optional<qint64> y) = 0;
    virtual QCoro::Task<BrowserRightClickResult> rightClick(QString agentId, QString selector, QString text,
                                                            std::optional<qint64> x, std::optional<qint64> y) = 0;

    // Clicks on the element found by index, selector, point or text (in that order): page events,
    // the element's own activation. "Clicked ..." and the element's box stay in the overlay for
    // 500 ms. The element is resolved first: when what it says of itself needs a confirmation the
    // call's arguments did not get, the user is asked before anything happens in the page, and
    // the click goes to that element only if it still says the same.
    virtual QCoro::Task<BrowserClickResult> click(QString agentId, QString text, QString selector,
                                                  std::optional<qint64> index, std::optional<qint64> x,
                                                  std::optional<qint64> y) = 0;
    virtual QCoro::Task<BrowserDoubleClickResult> doubleClick(QString agentId, QString selector, QString text,
                                                              std::optional<qint64> x, std::optional<qint64> y) = 0;
    // A click at a viewport point; a point without an element is no failure.
    virtual QCoro::Task<BrowserClickAtResult> clickAt(QString agentId, qint64 x, qint64 y) = 0;

    // Writes a value into a field (selector, label, index; else the first text field), then Enter
    // when asked. Values of password targets come back as "<redacted_password>".
    virtual QCoro::Task<BrowserFillResult> fill(QString agentId, QString selector, QString label,
                                                std::optional<qint64> index, QString value, bool pressEnter) = 0;
    // Types key by key, in keystroke pieces `delayMs` apart when it is 1 or more.
    virtual QCoro::Task<BrowserTypeResult> type(QString agentId, QString selector, QString text, qint64 delayMs,
                                                bool clearFirst) = 0;
    // A key with modifiers ("Shift+Tab", "Cmd+A", "Enter") on the focused element.
    virtual QCoro::Task<BrowserPressKeyResult> pressKey(QString agentId, QString key) = 0;
    virtual QCoro::Task<BrowserCheckResult> check(QString agentId, QString label, QString selector, QString text) = 0;
    virtual QCoro::Task<BrowserUncheckResult> uncheck(QString agentId, QString label, QString selector,
                                                      QString text) = 0;
    virtual QCoro::Task<BrowserSelectOptionResult> selectOption(QString agentId, QString label, QString selector,
                                                                QString value) = 0;

    // Empties the field found by selector or label.
    virtual QCoro::Task<BrowserClearResult> clear(QString agentId, QString label, QString selector) = 0;
    // Selects the text (else the element's content) and puts it on the clipboard.
    virtual QCoro::Task<BrowserCopyTextResult> copyText(QString agentId, QString selector, QString text) = 0;
    // Selects text in the element the selector names (else the body); a text not there fails.
    virtual QCoro::Task<BrowserSelectTextResult> selectText(QString agentId, QString selector, QString text,
                                                            std::optional<qint64> startOffset,
                                                            std::optional<qint64> endOffset) = 0;

    // The folder downloads and saved pages go to unless a caller names another.
    virtual QString downloadsRoot() const = 0;
    // ---- Files: downloads into the downloads folder, uploads into the page's file input.
    // A URL is fetched over HTTP with the agent profile's cookies; a selector is resolved to what
    // its element leads to (an address, inline data, or what a click on it downloads).
    virtual QCoro::Task<BrowserDownloadFileResult> downloadFile(QString agentId, QString destination, QString fileName,
                                                                QString selector, int timeoutMs, QString url) = 0;
    virtual QCoro::Task<BrowserGetDownloadsResult> getDownloads(QString agentId, int limit) = 0;
    virtual QCoro::Task<BrowserWaitForDownloadResult> waitForDownload(QString agentId, QString pathFragment,
                                                                      QString nameFragment, int pollIntervalMs,
                                                                      int timeoutMs) = 0;
    virtual QCoro::Task<BrowserUploadMultipleFilesResult> uploadFiles(QString agentId, QStringList paths,
                                                                      QString selector) = 0;

    // ---- Browser state: cookies (values never leave), storage, console and failed requests.
    virtual QCoro::Task<BrowserGetCookiesResult> getCookies(QString agentId, std::optional<QStringList> names,
                                                            std::optional<QStringList> urls) = 0;
    virtual QCoro::Task<BrowserClearCookiesResult> clearCookies(QString agentId, std::optional<QString> domain,
                                                                std::optional<QString> name,
                                                                std::optional<QString> path) = 0;
    virtual QCoro::Task<BrowserGetStorageResult> getStorage(QString agentId, std::optional<QString> key,
                                                            QString type) = 0;
    virtual QCoro::Task<BrowserSetStorageResult> setStorage(QString agentId, QString key, QString type,
                                                            QString value) = 0;
    virtual QCoro::Task<BrowserGetConsoleLogsResult> getConsoleLogs(QString agentId, bool clear,
                                                                    std::optional<QString> level, int limit) = 0;
    virtual QCoro::Task<BrowserGetNetworkErrorsResult> getNetworkErrors(QString agentId, bool clear, int limit) = 0;

    // ---- Captures: the visible page as an image, the page saved as PDF, PNG, HTML or text.
    virtual QCoro::Task<BrowserScreenshotResult> screenshot(QString agentId) = 0;
    virtual QCoro::Task<BrowserSavePageResult> savePage(QString agentId, QString format, bool fullPage,
                                                        QString path) = 0;
};

// The time limit rule of the waits.
std::chrono::milliseconds browserWaitLimit(qint64 timeoutMs);

// The text form of a failure as the tools report it: "Bad state: " and the message of a state
// error, the message of any other error.
QString browserErrorText(const std::exception_ptr& error);

// Puts plain text on the system clipboard; answers why it could not, or nothing.
using BrowserClipboardWriter = std::function<QCoro::Task<std::optional<QString>>(QString text)>;

// The folder downloads and saved pages go to (the user's downloads folder).
using BrowserDownloadsRoot = std::function<QString()>;

}  // namespace tovik::rovivod_ai
