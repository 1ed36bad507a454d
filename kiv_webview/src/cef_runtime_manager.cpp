/*
 * Runs one shared start of the native runtime and gates the later channel calls on its outcome.
 * Those calls give up at once while _available is false, so ensureInitialized has to finish before
 * they can do anything. Cookie, download, print and capture reads wait under a time limit and turn
 * a late or wrongly typed answer into an empty result. Cookie deletion and upload registration
 * wait without a limit.
 */
#include "kiv_webview/src/cef_runtime_manager.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/channel_values.h"

#include <QDebug>

namespace tovik::kiv_webview {

using namespace std::chrono_literals;

namespace {
// The two start waits add up, so a silent native side holds the first caller for up to 2000 + 5000
// = 7000 ms.
constexpr std::chrono::milliseconds kProbeLimit = 2000ms;
constexpr std::chrono::milliseconds kInitLimit = 5000ms;
constexpr std::chrono::milliseconds kCookieLimit = 1200ms;
constexpr std::chrono::milliseconds kCaptureLimit = 1500ms;
}  // namespace

// Only a reference is kept, so the manager must outlive this object.
CefRuntimeManager::CefRuntimeManager(WebviewManager& manager) : _manager(manager) {}

// Returns the settled answer, joins a start in progress, or runs the start itself. A failed start
// also sets _initialized, so it is not tried again.
QCoro::Task<bool> CefRuntimeManager::ensureInitialized() {
    if (_initialized) co_return _available;
    if (_starting) {
        // The copy keeps the completer alive for this waiter after the starting caller resets
        // _starting.
        auto starting = _starting;
        co_return co_await starting->future();
    }
    // A variable that is set but empty counts too; the check comes before the first channel call.
    if (qEnvironmentVariableIsSet(kOffSwitch)) {
        _initialized = true;
        _available = false;
        co_return false;
    }
    // Must be set before the first co_await, or a second caller arriving meanwhile would begin
    // another start.
    _starting = std::make_shared<Completer<bool>>();
    auto starting = _starting;
    const bool ok = co_await start();
    // The flags are final and _starting is cleared before the waiters are completed, so whatever
    // they call next sees the settled state.
    _initialized = true;
    _available = ok;
    _starting.reset();
    starting->complete(ok);
    co_return ok;
}

// Probes the channel, initializes the manager, then wraps the events. Anything thrown on the way
// is logged and becomes false, which lets ensureInitialized always reach its complete() call.
QCoro::Task<bool> CefRuntimeManager::start() {
    const auto timers = _manager.timers();
    try {
        // Named locals: g++ 12 mishandles temporaries inside a co_await's full-expression.
        auto probing = _manager.channel().invokeMethod(QStringLiteral("hasNativeKeySupport"));
        const QVariant probe = co_await withTimeout(timers, std::move(probing), kProbeLimit);
        // Only an invalid or null answer stops the start; a plain false passes, because the probe
        // asks whether somebody answers.
        if (!probe.isValid() || probe.isNull()) co_return false;
        auto initializing = _manager.initialize();
        // A timeout ends the wait, not the initialization: that task runs on while the runtime is
        // reported unavailable.
        co_await withTimeoutVoid(timers, std::move(initializing), kInitLimit);
        wrapEvents();
        co_return true;
    } catch (const MissingPluginException&) {
        qDebug().noquote() << "[CefRuntimeManager] kiv_webview native plugin not linked in this runner.";
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[CefRuntimeManager] CEF initialization warning: ") +
                                  describeError(std::current_exception());
    }
    co_return false;
}

void CefRuntimeManager::wrapEvents() {
    if (_eventsWrapped) return;
    _eventsWrapped = true;
    // The handler captures this, so the object must stay alive as long as the handler is
    // registered.
    _manager.channel().setMethodCallHandler([this](MethodCall call) -> QCoro::Task<QVariant> {
        // The id is recorded before the event is passed on, so the manager's handler already runs
        // with the new value. An event without an integer browserId leaves the previous id in
        // place.
        if (call.arguments.typeId() == QMetaType::QVariantMap)
            if (const auto id = channelInt(call.arguments.toMap(), QStringLiteral("browserId")))
                _lastEventBrowserId = *id;
        co_return co_await _manager.methodCallHandler(std::move(call));
    });
}

// Does not look at _available; a caller that needs a running browser awaits ensureInitialized
// first.
std::shared_ptr<WebViewController> CefRuntimeManager::createTabController(
    std::optional<InjectUserScripts> scripts) {
    return _manager.createWebView(std::move(scripts));
}

QCoro::Task<QVariantMap> CefRuntimeManager::visitAllCookies(std::optional<qint64> browserId) {
    if (!_available) co_return QVariantMap();
    try {
        // Without a browser id the argument is an invalid QVariant, so the native side receives no
        // id at all.
        const QVariant arg = browserId ? QVariant::fromValue(*browserId) : QVariant();
        const QVariant answer = co_await withTimeout(
            _manager.timers(), _manager.channel().invokeMethod(QStringLiteral("visitAllCookies"), arg),
            1200ms);
        if (answer.typeId() != QMetaType::QVariantMap) co_return QVariantMap();
        co_return answer.toMap();
    } catch (...) {
        co_return QVariantMap();
    }
}

// Works like visitAllCookies, but accepts only a list as the answer.
QCoro::Task<QVariantList> CefRuntimeManager::visitCookieRecords(std::optional<qint64> browserId) {
    if (!_available) co_return QVariantList();
    try {
        const QVariant arg = browserId ? QVariant::fromValue(*browserId) : QVariant();
        const QVariant answer = co_await withTimeout(
            _manager.timers(), _manager.channel().invokeMethod(QStringLiteral("visitCookieRecords"), arg),
            1200ms);
        if (answer.typeId() != QMetaType::QVariantList) co_return QVariantList();
        co_return answer.toList();
    } catch (...) {
        co_return QVariantList();
    }
}

QCoro::Task<std::optional<QByteArray>> CefRuntimeManager::printToPdf(qint64 browserId) {
    if (!_available) co_return std::nullopt;
    try {
        const QVariant arg = QVariant::fromValue(browserId);
        const QVariant answer = co_await withTimeout(
            _manager.timers(), _manager.channel().invokeMethod(QStringLiteral("printToPdf"), arg), 20000ms);
        if (answer.typeId() != QMetaType::QString || answer.toString().isEmpty()) co_return std::nullopt;
        // The PDF travels as Base64 text. In this mode one illegal character fails the whole
        // decoding instead of being skipped.
        const auto bytes = QByteArray::fromBase64Encoding(answer.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        // Base64 can decode well and still not be a PDF, so the file signature is checked as well.
        if (!bytes || !(*bytes).startsWith("%PDF-")) co_return std::nullopt;
        co_return QByteArray(*bytes);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Errors and timeouts are swallowed, so the caller gets no sign whether the window was opened.
QCoro::Task<void> CefRuntimeManager::allowDownloads(qint64 browserId, int ms) {
    if (!_available) co_return;
    try {
        const QVariantList args{QVariant::fromValue(browserId), ms};
        co_await withTimeout(_manager.timers(),
                             _manager.channel().invokeMethod(QStringLiteral("allowDownloads"), args), 1200ms);
    } catch (...) {
    }
}

// An empty map may also mean an error or a late answer, so it does not prove that no download is
// pending.
QCoro::Task<QVariantMap> CefRuntimeManager::takeDownloads(qint64 browserId) {
    if (!_available) co_return QVariantMap();
    try {
        const QVariant arg = QVariant::fromValue(browserId);
        const QVariant answer = co_await withTimeout(
            _manager.timers(), _manager.channel().invokeMethod(QStringLiteral("takeDownloads"), arg), 1200ms);
        if (answer.typeId() != QMetaType::QVariantMap) co_return QVariantMap();
        co_return answer.toMap();
    } catch (...) {
        co_return QVariantMap();
    }
}

// Unlike the cookie reads, this lets channel errors through to the caller.
QCoro::Task<void> CefRuntimeManager::deleteCookie(QString domain, QString name,
                                                  std::optional<qint64> browserId) {
    if (!_available) co_return;
    QVariantList args{domain, name};
    // The list has two entries, or three with a browser id, which is always last.
    if (browserId) args.append(QVariant::fromValue(*browserId));
    co_await _manager.channel().invokeMethod(QStringLiteral("deleteCookie"), args);
}

// Needs both a usable runtime and a capture that has not been switched off by an earlier call.
QCoro::Task<std::optional<QString>> CefRuntimeManager::captureNativeFramebufferBase64(qint64 browserId) {
    if (!_available || _nativeCaptureDisabled) co_return std::nullopt;
    try {
        const auto timers = _manager.timers();
        const QVariant arg = QVariant::fromValue(browserId);
        auto capturing = _manager.channel().invokeMethod(QStringLiteral("captureScreenshot"), arg);
        const QVariant answer = co_await withTimeout(timers, std::move(capturing), kCaptureLimit);
        if (answer.typeId() != QMetaType::QString || answer.toString().isEmpty()) co_return std::nullopt;
        co_return answer.toString();
    } catch (const MissingPluginException&) {
        // Nothing here sets the flag back, so capture stays off for every browser. A
        // PlatformException does not set it, and the next call tries again.
        _nativeCaptureDisabled = true;
    } catch (const PlatformException&) {
    } catch (const TimeoutError&) {
        // One timeout is enough to switch capture off, which spares later calls the 1500 ms wait.
        _nativeCaptureDisabled = true;
        qDebug().noquote() << QStringLiteral("[CefRuntimeManager] captureScreenshot timed out for browser %1")
                                  .arg(browserId);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> CefRuntimeManager::registerNativeFileUpload(qint64 browserId, QStringList paths) {
    if (!_available) co_return false;
    try {
        QVariantList list;
        for (const auto& p : paths) list.append(p);
        // The paths stay one nested list: browser 7 with files a and b is sent as [7, [a, b]].
        const QVariantList callArgs{QVariant::fromValue(browserId), list};
        const QVariant answer =
            co_await _manager.channel().invokeMethod(QStringLiteral("setFileUploadPaths"), callArgs);
        // Only a real boolean true counts as success.
        co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
    } catch (const MissingPluginException&) {
    } catch (const PlatformException&) {
    }
    co_return false;
}

}  // namespace tovik::kiv_webview
