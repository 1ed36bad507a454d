/*
 * Drives one native browser through the manager's method channel. Either initialize() or adopt()
 * supplies the browser and texture ids and registers the controller with the manager; after that
 * each operation checks _closed, packs its arguments and passes them to send(). Two flags mark
 * progress: _created means the ids are valid, _value means that sizes and visibility may be sent.
 * Coroutines hold a shared pointer to the controller where they need its members after a wait, and
 * check _closed again where the page may have closed the browser meanwhile. dispose() waits for a
 * running creation before it closes anything.
 */
#include "kiv_webview/src/webview_controller.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/channel_values.h"
#include "kiv_webview/src/limits.h"
#include "kiv_webview/src/webview_manager.h"

#include "platform/async/microtask.h"

#include <QDebug>

#include <algorithm>
#include <stdexcept>

namespace tovik::kiv_webview {

namespace {
QVariantList args(std::initializer_list<QVariant> values) {
    return QVariantList(values);
}
}  // namespace

WebViewController::WebViewController(WebviewManager& manager, int creationKey)
    : _manager(manager), _creationKey(creationKey) {}

int WebViewController::addListener(std::function<void()> listener) {
    _listeners.emplace(++_nextListener, std::move(listener));
    return _nextListener;
}

void WebViewController::removeListener(int id) {
    _listeners.erase(id);
}

void WebViewController::notify() {
    // The round runs over a copy, so a listener may add or remove listeners while it runs. One
    // removed during the round is skipped by the count check, and one added is first called in the
    // next round.
    const auto listeners = _listeners;
    for (const auto& [id, f] : listeners)
        if (_listeners.count(id)) f();
}

QCoro::Task<void> WebViewController::ready() const {
    if (!_creating) co_return;
    // The local pointer keeps the completer alive during the wait, whatever happens to the member.
    auto creating = _creating;
    co_await creating->future();
}

QCoro::Task<void> WebViewController::initialize(QString url, QString agentId) {
    auto self = shared_from_this();
    if (_closed) co_return;
    // Set before the first wait, so that ready() and dispose() called while the browser is being
    // made wait for it instead of returning at once.
    _creating = std::make_shared<Completer<Nothing>>();
    auto creating = _creating;
    try {
        co_await _manager.ready();
        const QString agent = agentId.trimmed();
        const QVariant argument = agent.isEmpty() ? QVariant(url) : QVariant(args({url, agent}));
        const QVariant answer = co_await _manager.channel().invokeMethod(QStringLiteral("create"), argument);
        // The answer must be a list of exactly two integers, such as [5, 12] for browser 5 and
        // texture 12. Any other shape leaves both values empty and fails the creation below.
        const QVariantList ids =
            answer.typeId() == QMetaType::QVariantList ? answer.toList() : QVariantList();
        const auto browser = ids.size() == 2 ? channelInt(ids[0]) : std::nullopt;
        const auto texture = ids.size() == 2 ? channelInt(ids[1]) : std::nullopt;
        if (!browser || !texture)
            throw std::runtime_error("create answered no (browser id, texture id) pair");
        // The ids and _created must be in place before onBrowserCreated, which starts the calls
        // held for this id, and before sendInitialSize, which puts the id into its arguments.
        _browserId = *browser;
        _textureId = *texture;
        _created = true;
        _manager.onBrowserCreated(_creationKey, _browserId);
        co_await sendInitialSize();
        // _value is still false during this pause, so a setSize() that arrives now only records
        // its numbers.
        co_await sleepFor(_manager.timers(), limits::kCreateSettle);
    } catch (...) {
        // Those waiting on ready() and the caller of initialize() both get the error. If it came
        // after _created was set, the flag stays set and dispose() still sends "close" for the
        // browser.
        creating->completeError(std::current_exception());
        throw;
    }
    // Listeners run before those waiting on ready() are released, and both already see
    // readyValue() as true.
    _value = true;
    notify();
    creating->complete(Nothing{});
}

QCoro::Task<void> WebViewController::adopt(qint64 browserId, qint64 textureId) {
    auto self = shared_from_this();
    if (_closed) co_return;
    _creating = std::make_shared<Completer<Nothing>>();
    _browserId = browserId;
    _textureId = textureId;
    _created = true;
    // Unlike initialize(), adopt() turns the value true and completes ready() before it registers
    // with the manager. The held calls started there may inject scripts, which waits on ready(),
    // or send the size again, which needs _value.
    _value = true;
    notify();
    _creating->complete(Nothing{});
    try {
        _manager.onBrowserCreated(_creationKey, _browserId);
        co_await sendInitialSize();
    } catch (...) {
        // The browser exists and is ours; a failed size only leaves its first frame unsized.
    }
}

QCoro::Task<void> WebViewController::sendInitialSize() {
    // Size and ratio each fall back separately to what the manager last recorded from any view, so
    // a browser whose own view has not measured yet still gets a size. With either one missing
    // nothing is sent.
    const auto size = lastSurfaceSize ? lastSurfaceSize : _manager.surfaceSize();
    const auto ratio = lastPixelRatio ? lastPixelRatio : _manager.surfacePixelRatio();
    if (!size || size->width() <= 0 || size->height() <= 0 || !ratio) co_return;
    const QVariant callArgs = args({id(), *ratio, size->width(), size->height()});
    co_await _manager.channel().invokeMethod(QStringLiteral("setSize"), callArgs);
}

QCoro::Task<QVariant> WebViewController::send(QString method, QVariant arguments) {
    // Only a missing browser is caught here; the callers test _closed themselves before they come
    // this far.
    if (!_created) throw std::logic_error("Bad state: the browser does not exist yet");
    co_return co_await _manager.channel().invokeMethod(method, arguments);
}

QCoro::Task<bool> WebViewController::loadUrl(QString url) {
    auto self = shared_from_this();
    const std::optional<qint64> started = co_await startLoad(std::move(url));
    co_return started.has_value();
}

QCoro::Task<std::optional<qint64>> WebViewController::startLoad(QString url) {
    auto self = shared_from_this();
    if (_closed) co_return std::nullopt;
    if (_created) co_await _manager.dismissHttpAuthForNavigation(_browserId, url);
    // The wait above can outlast the browser, so _closed is read again before the load is sent.
    if (_closed) co_return std::nullopt;
    const QVariant callArgs = args({id(), url});
    const QVariant answer = co_await send(QStringLiteral("loadUrl"), callArgs);
    // An explicit 0 means that no load started. A map such as {loadRequest: 7} gives 7, and an
    // answer that is neither still counts as started, with number 0.
    if (channelInt(answer) == std::optional<qint64>(0)) co_return std::nullopt;
    co_return loadRequestOf(answer);
}

qint64 WebViewController::loadRequestOf(const QVariant& answer) {
    if (answer.typeId() != QMetaType::QVariantMap) return 0;
    // A missing or negative number becomes 0, the value for a side that does not count.
    return std::max<qint64>(0, lenientInt(answer.toMap(), QStringLiteral("loadRequest"), 0));
}

QCoro::Task<std::optional<qint64>> WebViewController::historyStep(QString method) {
    auto self = shared_from_this();
    if (_closed) co_return std::nullopt;
    // The argument is the bare id, not a list. An answer of 0 is not singled out as in
    // startLoad(): it gives request number 0, and only a closed controller gives nothing.
    const QVariant answer = co_await send(std::move(method), id());
    co_return loadRequestOf(answer);
}

QCoro::Task<std::optional<qint64>> WebViewController::goBack() {
    return historyStep(QStringLiteral("goBack"));
}

QCoro::Task<std::optional<qint64>> WebViewController::goForward() {
    return historyStep(QStringLiteral("goForward"));
}

QCoro::Task<std::optional<qint64>> WebViewController::reload() {
    return historyStep(QStringLiteral("reload"));
}

QCoro::Task<void> WebViewController::executeJavaScript(QString code) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), code});
    co_await send(QStringLiteral("executeJavaScript"), callArgs);
}

QCoro::Task<QVariant> WebViewController::evaluateJavascript(QString code) {
    if (_closed) co_return QVariant();
    const QVariant callArgs = args({id(), code});
    co_return co_await send(QStringLiteral("evaluateJavascript"), callArgs);
}

QCoro::Task<void> WebViewController::setJavaScriptChannels(QList<JavascriptChannel> channels) {
    if (_closed) co_return;
    QVariantList names;
    QStringList seen;
    for (const auto& channel : channels) {
        // Channels add up over calls, and a repeated name replaces the earlier handler. For [a, b,
        // a] the native side gets the names [a, b], while messages on a go to the last handler
        // given.
        _javascriptChannels.insert(channel.name, channel);
        if (!seen.contains(channel.name)) {
            seen.append(channel.name);
            names.append(channel.name);
        }
    }
    const QVariant callArgs = args({id(), names});
    co_await send(QStringLiteral("setJavaScriptChannels"), callArgs);
}

QCoro::Task<void> WebViewController::imeSetComposition(QString text) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), text});
    co_await send(QStringLiteral("imeSetComposition"), callArgs);
}

QCoro::Task<void> WebViewController::imeCommitText(QString text) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), text});
    co_await send(QStringLiteral("imeCommitText"), callArgs);
}

QCoro::Task<void> WebViewController::setClientFocus(bool focused) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), focused});
    co_await send(QStringLiteral("setClientFocus"), callArgs);
}

QCoro::Task<void> WebViewController::setBrowserKeyboardSuspended(bool suspended) {
    if (_closed) co_return;
    // This call carries no browser id, unlike the input calls around it.
    const QVariant callArgs = args({suspended});
    co_await send(QStringLiteral("setBrowserKeyboardSuspended"), callArgs);
}

QCoro::Task<void> WebViewController::sendKeyEvent(int type, int keyCode, int modifiers, int character,
                                                  int unmodified) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), type, keyCode, modifiers, character, unmodified});
    co_await send(QStringLiteral("sendKeyEvent"), callArgs);
}

QCoro::Task<void> WebViewController::paste() {
    if (_closed) co_return;
    const QVariant callArgs = args({id()});
    co_await send(QStringLiteral("paste"), callArgs);
}

QCoro::Task<void> WebViewController::cursorMove(QPointF p) {
    if (_closed) co_return;
    // The channel gets whole numbers for pointer positions: (10.6, 20.2) is sent as 11 and 20.
    const QVariant callArgs = args({id(), qRound(p.x()), qRound(p.y())});
    co_await send(QStringLiteral("cursorMove"), callArgs);
}

QCoro::Task<void> WebViewController::cursorDragging(QPointF p) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), qRound(p.x()), qRound(p.y())});
    co_await send(QStringLiteral("cursorDragging"), callArgs);
}

QCoro::Task<void> WebViewController::cursorClickDown(QPointF p) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), qRound(p.x()), qRound(p.y())});
    co_await send(QStringLiteral("cursorClickDown"), callArgs);
}

QCoro::Task<void> WebViewController::cursorClickUp(QPointF p) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), qRound(p.x()), qRound(p.y())});
    co_await send(QStringLiteral("cursorClickUp"), callArgs);
}

QCoro::Task<void> WebViewController::setScrollDelta(QPointF p, int dx, int dy) {
    if (_closed) co_return;
    const QVariant callArgs = args({id(), qRound(p.x()), qRound(p.y()), dx, dy});
    co_await send(QStringLiteral("setScrollDelta"), callArgs);
}

QCoro::Task<void> WebViewController::dropFiles(QPointF p, QStringList paths) {
    if (_closed || paths.isEmpty()) co_return;
    // The list is flat: id, x, y, then one entry for each path, so two files make five entries.
    QVariantList list{id(), qRound(p.x()), qRound(p.y())};
    for (const auto& path : paths) list.append(path);
    co_await send(QStringLiteral("dropFiles"), list);
}

QCoro::Task<void> WebViewController::setViewOrigin(QPointF origin, QSizeF size) {
    // Before creation this returns quietly, where send() would throw.
    if (_closed || !_created || size.width() <= 0 || size.height() <= 0) co_return;
    const QVariant callArgs =
        args({id(), qRound(origin.x()), qRound(origin.y()), qRound(size.width()), qRound(size.height())});
    co_await send(QStringLiteral("setViewOrigin"), callArgs);
}

QCoro::Task<void> WebViewController::setSize(QSizeF size, double pixelRatio) {
    if (_closed || size.width() <= 0 || size.height() <= 0) co_return;
    // The numbers are kept even before the browser is ready, because sendInitialSize() reads them
    // later. The manager gets them too, as the fallback for other controllers.
    lastSurfaceSize = size;
    lastPixelRatio = pixelRatio;
    _manager.recordSurfaceMetrics(size, pixelRatio);
    if (!_value) co_return;
    const QVariant callArgs = args({id(), pixelRatio, size.width(), size.height()});
    co_await send(QStringLiteral("setSize"), callArgs);
}

QCoro::Task<void> WebViewController::syncLastSize() {
    if (_closed || !_value) co_return;
    co_await sendInitialSize();
}

QCoro::Task<void> WebViewController::setHidden(bool hidden) {
    if (_closed || !_value) co_return;
    const QVariant callArgs = args({id(), hidden});
    co_await send(QStringLiteral("setHidden"), callArgs);
}

QCoro::Task<void> WebViewController::invalidate() {
    if (_closed || !_value) co_return;
    co_await send(QStringLiteral("invalidate"), id());
}

QCoro::Task<void> WebViewController::closePopups() {
    if (_closed || !_created) co_return;
    try {
        co_await send(QStringLiteral("closePopups"), id());
    } catch (const PlatformException&) {
    }
}

void WebViewController::onJavascriptChannelMessage(const QString& channel, const QString& message,
                                                   const QString& callbackId, const QString& frameId) {
    const auto it = _javascriptChannels.constFind(channel);
    if (it == _javascriptChannels.constEnd()) {
        qDebug().noquote() << QStringLiteral("Channel \"%1\" is not exists").arg(channel);
        return;
    }
    if (it->onMessageReceived) it->onMessageReceived(JavascriptMessage{message, callbackId, frameId});
}

void WebViewController::applySurfaceScale(std::optional<double> scale) {
    // Written as a negation so that NaN is dropped along with everything up to 1: 1.0 becomes
    // none, 1.5 stays.
    if (scale && !(*scale > 1)) scale.reset();
    if (scale == _surfaceScale) return;
    _surfaceScale = scale;
    if (!onSurfaceMetricsChanged) return;
    // The view is told after this call has returned. By then the controller may be gone or the
    // view may have removed its callback, so both are tested when the microtask runs.
    std::weak_ptr<WebViewController> weak = weak_from_this();
    scheduleMicrotask([weak] {
        if (auto self = weak.lock(); self && self->onSurfaceMetricsChanged) self->onSurfaceMetricsChanged();
    });
}

void WebViewController::markClosedByPage() {
    // With this set, dispose() sends no "close", since the browser has already gone.
    _closed = true;
}

void WebViewController::beginHttpAuth(const HttpAuthRequest& request) {
    ++_pendingHttpAuthCount;
    // The first challenge stays the visible one while others overlap it. After two begins and one
    // end the count is 1 and the first request is still pending; the second end clears it.
    if (!_pendingHttpAuth) _pendingHttpAuth = request;
    _httpAuthCredentialsSent = false;
    notify();
}

void WebViewController::endHttpAuth() {
    // A surplus end leaves the count at 0 but still notifies.
    if (_pendingHttpAuthCount > 0) --_pendingHttpAuthCount;
    if (_pendingHttpAuthCount == 0) _pendingHttpAuth.reset();
    notify();
}

QCoro::Task<void> WebViewController::dispose() {
    auto self = shared_from_this();
    // A second call returns at once and does not wait for the first to finish.
    if (_disposed) co_return;
    _disposed = true;
    try {
        // A browser still being made has no id to close yet, so creation must end first. Its
        // failure does not matter here and is dropped.
        co_await ready();
    } catch (...) {
    }
    std::exception_ptr error;
    if (!_closed) {
        _closed = true;
        if (_created) {
            // Taken off the manager's map before the close is sent, so page events that arrive
            // meanwhile no longer find this controller.
            _manager.removeWebView(_browserId);
            try {
                co_await _manager.channel().invokeMethod(QStringLiteral("close"), id());
            } catch (...) {
                // Kept until the listeners are cleared, then passed on to the caller.
                error = std::current_exception();
            }
        } else {
            // No browser came of it, so the manager's creation entry, which holds a shared pointer
            // to this controller, has to be released here.
            _manager.dropCreation(_creationKey);
        }
    }
    _listeners.clear();
    if (error) std::rethrow_exception(error);
}

}  // namespace tovik::kiv_webview
