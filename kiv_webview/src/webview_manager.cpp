/*
 * Owns the method channel shared by the browsers and routes what the native side reports to the
 * right controller. initialize() must run before controllers are created, because they wait on
 * ready(). A controller is filed under a creation key until onBrowserCreated moves it, with its
 * scripts, to its browser id. Incoming calls enter at methodCallHandler, which holds the events of
 * a popup that has been announced but not adopted and passes the rest to dispatch. Script
 * injection happens on load start and load end, and looks the controller up again after each wait
 * because the browser may have closed.
 */
#include "kiv_webview/src/webview_manager.h"

#include "kiv_webview/src/async_wait.h"
#include "kiv_webview/src/browser_messenger.h"
#include "kiv_webview/src/channel_values.h"
#include "kiv_webview/src/limits.h"

#include <QDebug>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tovik::kiv_webview {

WebviewManager& WebviewManager::instance() {
    // Allocated once and never deleted, so the destructor does not run at program exit, when other
    // static objects may already be gone.
    static WebviewManager* manager = new WebviewManager(
        MethodChannel(QString::fromLatin1(kChannelName), browserMessenger().appSide()), systemTimerSource());
    return *manager;
}

WebviewManager::WebviewManager(MethodChannel channel, std::shared_ptr<TimerSource> timers)
    : _channel(std::move(channel)), _timers(std::move(timers)) {}

WebviewManager::~WebviewManager() {
    // Coroutines that are still suspended hold a token of this lifetime and test it before they
    // touch members again. Ending it first lets them stop.
    _lifetime.end();
    if (_channel.messenger()) _channel.setMethodCallHandler(nullptr);
}

QCoro::Task<void> WebviewManager::initialize() {
    // Set before the first wait, so that a controller created meanwhile waits in ready() instead
    // of getting the "never initialised" error.
    _creating = std::make_shared<Completer<Nothing>>();
    auto creating = _creating;
    try {
        co_await _channel.invokeMethod(QStringLiteral("init"));
        // Events are taken only once "init" has been answered; the pause that follows also holds
        // back those waiting on ready().
        _channel.setMethodCallHandler([this](MethodCall call) { return methodCallHandler(std::move(call)); });
        co_await sleepFor(_timers, limits::kInitSettle);
    } catch (...) {
        // Any error, not only the channel's: a controller waiting on ready() must never hang.
        creating->completeError(std::current_exception());
        throw;
    }
    creating->complete(Nothing{});
    _value.set(true);
}

QCoro::Task<void> WebviewManager::ready() const {
    // WebViewController::initialize waits on this inside its try block, so a manager that was
    // never initialised shows up there as a failed creation.
    if (!_creating) throw std::logic_error("Bad state: the browser channel was never initialised");
    auto creating = _creating;
    co_await creating->future();
}

QCoro::Task<bool> WebviewManager::hasNativeKeySupport() {
    if (_nativeKeySupport) co_return *_nativeKeySupport;
    const QVariant answer = co_await _channel.invokeMethod(QStringLiteral("hasNativeKeySupport"));
    // An answer that is not a bool counts as no support. The result is cached for later calls, but
    // a call that throws stores nothing, so the next one asks again.
    _nativeKeySupport = answer.typeId() == QMetaType::Bool && answer.toBool();
    co_return *_nativeKeySupport;
}

std::shared_ptr<WebViewController> WebviewManager::createWebView(std::optional<InjectUserScripts> scripts) {
    // The key stands in for the browser id, which is not known until the native side answers.
    const int key = _nextCreationKey++;
    auto controller = std::make_shared<WebViewController>(*this, key);
    // This is a strong reference: the controller lives until onBrowserCreated moves it or
    // dropCreation removes it, even if the caller lets go of it.
    _creatingWebViews[key] = controller;
    _creatingScripts[key] = std::move(scripts);
    return controller;
}

void WebviewManager::onBrowserCreated(int creationKey, qint64 browserId) {
    if (auto it = _creatingWebViews.find(creationKey); it != _creatingWebViews.end()) {
        _webViews[browserId] = it->second;
        _creatingWebViews.erase(it);
    }
    if (auto it = _creatingScripts.find(creationKey); it != _creatingScripts.end()) {
        _injectedScripts[browserId] = std::move(it->second);
        _creatingScripts.erase(it);
    } else {
        // An entry is made even for an unknown key; the empty value makes injectUserScripts return
        // at once.
        _injectedScripts[browserId] = std::nullopt;
    }
    auto held = _pendingCalls.find(browserId);
    if (held == _pendingCalls.end()) return;
    // The held list must be taken out before the replay. While an entry for this id exists,
    // methodCallHandler appends to it, so the replayed calls would only be held again.
    const QList<MethodCall> calls = std::move(held->second);
    _pendingCalls.erase(held);
    // The calls start in the order they arrived, but none waits for the one before to finish. The
    // lambda takes its values as parameters because they are copied into the coroutine frame,
    // whereas captures would be destroyed with the temporary lambda at the first suspension.
    for (const auto& call : calls)
        runDetached(
            [](WebviewManager* self, MethodCall c) -> QCoro::Task<void> {
                co_await self->methodCallHandler(c);
            }(this, call),
            "held call");
}

void WebviewManager::dropCreation(int creationKey) {
    _creatingWebViews.erase(creationKey);
    _creatingScripts.erase(creationKey);
}

void WebviewManager::removeWebView(qint64 browserId) {
    // Only the controller goes; the script entry for this id stays until "browserClosed" arrives.
    if (browserId > 0) _webViews.erase(browserId);
}

void WebviewManager::closeUnadoptedPopup(qint64 browserId) {
    // A controller registered for this id owns the browser, so it must not be closed from here.
    if (_webViews.count(browserId)) return;
    // Events held for the popup are discarded with it, since no controller will ask for them.
    _pendingCalls.erase(browserId);
    // The task works on its own copy of the channel and never touches the manager, so it may
    // outlive it. Nobody waits for the result, so errors are dropped.
    runDetached(
        [](MethodChannel channel, qint64 id) -> QCoro::Task<void> {
            try {
                co_await channel.invokeMethod(QStringLiteral("close"), QVariant::fromValue(id));
            } catch (...) {
            }
        }(_channel, browserId),
        "close");
}

void WebviewManager::recordSurfaceMetrics(QSizeF size, double pixelRatio) {
    // The negated form also rejects NaN, for which every comparison is false. A bad measurement
    // leaves the previous one in place for WebViewController::sendInitialSize to fall back on.
    if (!(size.width() > 0 && size.height() > 0 && pixelRatio > 0)) return;
    _surfaceSize = size;
    _surfacePixelRatio = pixelRatio;
}

std::shared_ptr<WebViewController> WebviewManager::controllerFor(qint64 browserId) const {
    const auto it = _webViews.find(browserId);
    return it == _webViews.end() ? nullptr : it->second;
}

QCoro::Task<QVariant> WebviewManager::methodCallHandler(MethodCall call) {
    // A held popup's own creation and closing act at once; its page events wait for adoption.
    if (call.arguments.typeId() == QMetaType::QVariantMap && call.method != QLatin1String("popupCreated") &&
        call.method != QLatin1String("browserClosed")) {
        const auto id = channelInt(call.arguments.toMap(), QStringLiteral("browserId"));
        if (id) {
            // An entry exists only between the popup's announcement and its adoption or closing,
            // and it exists even while its list is empty. Calls for other browsers find none and
            // go straight on.
            if (auto it = _pendingCalls.find(*id); it != _pendingCalls.end()) {
                it->second.append(call);
                // The native side gets its empty answer now, not when the call is replayed.
                co_return QVariant();
            }
        }
    }
    co_await dispatch(std::move(call));
    co_return QVariant();
}

QCoro::Task<void> WebviewManager::dispatch(MethodCall call) {
    const QString& m = call.method;
    const QVariantMap a = call.arguments.toMap();
    // Taken before any wait, so that code resuming after one can tell whether the manager still
    // exists.
    const auto alive = _lifetime.token();

    if (m == QLatin1String("popupCreated")) {
        handlePopupCreated(a);
    } else if (m == QLatin1String("openPopup")) {
        const qint64 id = lenientInt(a, QStringLiteral("browserId"), -1);
        const QString url = lenientString(a, QStringLiteral("url")).trimmed();
        if (id > 0 && !url.isEmpty() && onOpenPopup) onOpenPopup(id, url);
    } else if (m == QLatin1String("browserClosed")) {
        const qint64 id = lenientInt(a, QStringLiteral("browserId"), -1);
        if (id <= 0) co_return;
        _pendingCalls.erase(id);
        _injectedScripts.erase(id);
        if (auto it = _webViews.find(id); it != _webViews.end()) {
            // This copy keeps the controller alive after its map entry is erased, so that it can
            // still be marked closed.
            auto controller = it->second;
            _webViews.erase(it);
            controller->markClosedByPage();
        }
        // Reported for every valid id, including browsers that had no controller.
        if (onBrowserClosed) onBrowserClosed(id);
    } else if (m == QLatin1String("urlChanged")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const QString url = requiredString(a, QStringLiteral("url"));
        auto c = controllerFor(id);
        if (!c) co_return;
        // A sign-in still pending when the address changes is checked against the new address; the
        // event does not wait for it.
        if (c->pendingHttpAuthCount() > 0)
            runDetached(dismissHttpAuthForNavigation(id, url), "dismiss sign-in");
        if (c->listener && c->listener->onUrlChanged) c->listener->onUrlChanged(url);
        const qint64 request = std::max<qint64>(0, lenientInt(a, QStringLiteral("loadRequest"), 0));
        // Reported only with a positive request number and a value that is really a bool and true.
        // With number 0 the owner could not tell which request the move belongs to.
        if (request > 0 && a.value(QStringLiteral("withinDocument")).typeId() == QMetaType::Bool &&
            a.value(QStringLiteral("withinDocument")).toBool() && c->listener &&
            c->listener->onNavigatedWithinDocument)
            c->listener->onNavigatedWithinDocument(url, request);
    } else if (m == QLatin1String("titleChanged")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const QString title = requiredString(a, QStringLiteral("title"));
        auto c = controllerFor(id);
        if (c && c->listener && c->listener->onTitleChanged) c->listener->onTitleChanged(title);
    } else if (m == QLatin1String("onConsoleMessage")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const auto level = requiredInt(a, QStringLiteral("level"));
        // A page can write lines of any length; the application keeps a bounded prefix.
        const QString message =
            requiredString(a, QStringLiteral("message")).left(limits::kConsoleMessageChars);
        const QString source = requiredString(a, QStringLiteral("source")).left(limits::kConsoleMessageChars);
        const auto line = requiredInt(a, QStringLiteral("line"));
        auto c = controllerFor(id);
        // Both numbers are clamped as 64-bit values before the cast to int, so a huge one cannot
        // wrap round: level 500 arrives as 100 and line -7 as -1.
        if (c && c->listener && c->listener->onConsoleMessage)
            c->listener->onConsoleMessage(int(clampInt(-1, level, 100)), message, source,
                                          int(clampInt(-1, line, 1 << 30)));
    } else if (m == QLatin1String("javascriptChannelMessage")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const QString channel = requiredString(a, QStringLiteral("channel"));
        const QString message = requiredString(a, QStringLiteral("message"));
        const QString callbackId = requiredString(a, QStringLiteral("callbackId"));
        const QString frameId = requiredString(a, QStringLiteral("frameId"));
        if (auto c = controllerFor(id)) c->onJavascriptChannelMessage(channel, message, callbackId, frameId);
    } else if (m == QLatin1String("onTooltip")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const QString text = requiredString(a, QStringLiteral("text"));
        if (auto c = controllerFor(id); c && c->onTooltip) c->onTooltip(text);
    } else if (m == QLatin1String("onCursorChanged")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const auto type = requiredInt(a, QStringLiteral("type"));
        if (auto c = controllerFor(id); c && c->onCursorChanged) c->onCursorChanged(int(type));
    } else if (m == QLatin1String("onFocusedNodeChangeMessage")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const bool editable = requiredBool(a, QStringLiteral("editable"));
        if (auto c = controllerFor(id); c && c->onFocusedNodeChange) c->onFocusedNodeChange(editable);
    } else if (m == QLatin1String("onImeCompositionRangeChangedMessage")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const auto x = requiredInt(a, QStringLiteral("x"));
        const auto y = requiredInt(a, QStringLiteral("y"));
        const auto h = requiredInt(a, QStringLiteral("height"));
        if (auto c = controllerFor(id); c && c->onImeCompositionRangeChanged)
            c->onImeCompositionRangeChanged(int(x), int(y), int(h));
    } else if (m == QLatin1String("onLoadStart")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const QString urlId = requiredString(a, QStringLiteral("urlId"));
        const qint64 load = std::max<qint64>(0, lenientInt(a, QStringLiteral("loadRequest"), 0));
        if (auto c = controllerFor(id)) {
            // The results of the previous load are cleared before the owner hears of the new one.
            c->lastHttpStatus = 0;
            c->lastErrorText.clear();
            // The size is sent again at every load start and end. It runs detached so that the
            // owner's event and the scripts do not wait for it, and it does nothing until the
            // controller's value is true.
            runDetached(c->syncLastSize(), "setSize");
            if (c->listener && c->listener->onLoadStart) c->listener->onLoadStart(*c, urlId, load);
        }
        co_await injectUserScripts(id, true);
    } else if (m == QLatin1String("onLoadEnd")) {
        const qint64 id = requiredInt(a, QStringLiteral("browserId"));
        const QString urlId = requiredString(a, QStringLiteral("urlId"));
        const qint64 status = lenientInt(a, QStringLiteral("httpStatus"), 0);
        // Heard after the page's scripts went in, so possibly after a later request's events: the
        // count tells the owner which request's load this ends.
        const qint64 load = std::max<qint64>(0, lenientInt(a, QStringLiteral("loadRequest"), 0));
        co_await injectUserScripts(id, false);
        // The injection can take several round trips to the page. The manager may have gone
        // meanwhile, so the token is tested before controllerFor reads the map.
        if (!alive) co_return;
        if (auto c = controllerFor(id)) {
            // Kept within 0 to 999: -5 becomes 0 and 1200 becomes 999.
            c->lastHttpStatus = int(clampInt(0, status, 999));
            runDetached(c->syncLastSize(), "setSize");
            if (c->listener && c->listener->onLoadEnd) c->listener->onLoadEnd(*c, urlId, load);
        }
    } else if (m == QLatin1String("onLoadError")) {
        const auto id = channelInt(a, QStringLiteral("browserId"));
        // An error without a usable browser id is dropped, since no controller can be found for
        // it.
        if (!id) co_return;
        auto c = controllerFor(*id);
        if (!c) co_return;
        c->lastHttpStatus = 0;
        c->lastErrorText = lenientString(a, QStringLiteral("errorText")).left(limits::kConsoleMessageChars);
        if (c->listener && c->listener->onLoadError)
            c->listener->onLoadError(
                *c, int(clampInt(INT_MIN, lenientInt(a, QStringLiteral("errorCode"), 0), INT_MAX)),
                c->lastErrorText, lenientString(a, QStringLiteral("failedUrl")),
                std::max<qint64>(0, lenientInt(a, QStringLiteral("loadRequest"), 0)));
    } else if (m == QLatin1String("onOsFileDrop")) {
        QStringList paths;
        const QVariant raw = a.value(QStringLiteral("paths"));
        if (raw.typeId() == QMetaType::QVariantList)
            for (const auto& p : raw.toList()) {
                const QString text = p.toString();
                if (!text.isEmpty()) paths.append(text);
            }
        const QVariant xv = a.value(QStringLiteral("x")), yv = a.value(QStringLiteral("y"));
        // Integers and doubles are both accepted, as a whole coordinate may arrive as either; a
        // missing value becomes 0.
        const double x = (channelInt(xv) || xv.typeId() == QMetaType::Double) ? xv.toDouble() : 0;
        const double y = (channelInt(yv) || yv.typeId() == QMetaType::Double) ? yv.toDouble() : 0;
        // A drop is not matched to a browser here, so every controller with a handler gets it. The
        // loop runs over a copy because a handler may create or close browsers, which changes the
        // map.
        const auto views = _webViews;
        for (const auto& [id, c] : views)
            if (c->onFileDrop) c->onFileDrop(paths, x, y);
    } else if (m == QLatin1String("onHttpAuth")) {
        handleHttpAuth(a);
    }
}

void WebviewManager::handlePopupCreated(const QVariantMap& a) {
    const qint64 opener = lenientInt(a, QStringLiteral("openerId"), -1);
    const qint64 id = lenientInt(a, QStringLiteral("browserId"), -1);
    const qint64 texture = lenientInt(a, QStringLiteral("textureId"), -1);
    const QString url = lenientString(a, QStringLiteral("url")).trimmed();
    if (id <= 0) return;
    // Creates the empty entry that makes methodCallHandler hold this popup's events. It must exist
    // before the handler below runs, or events arriving before adoption would find no controller
    // and be lost.
    _pendingCalls[id];
    if (onPopupCreated) {
        bool adopted = false;
        try {
            adopted = onPopupCreated(opener, id, texture, url);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[kiv_webview] popupCreated handler failed: ") +
                                      QString::fromUtf8(e.what());
        }
        // The entry stays until the owner's controller runs adopt(), whose onBrowserCreated call
        // replays what was held.
        if (adopted) return;
        // A handler that declined and one that threw a std::exception both end here, as adopted is
        // still false.
        closeUnadoptedPopup(id);
        return;
    }
    // With no handler for popups the native one is closed, and its address is offered to
    // onOpenPopup under the opener's id, unless it is empty or about:blank.
    closeUnadoptedPopup(id);
    if (opener > 0 && !url.isEmpty() && url != QLatin1String("about:blank") && onOpenPopup)
        onOpenPopup(opener, url);
}

QCoro::Task<void> WebviewManager::injectUserScripts(qint64 browserId, bool atLoadStart) {
    const auto it = _injectedScripts.find(browserId);
    if (it == _injectedScripts.end() || !it->second) co_return;
    // The selected scripts are a separate list, so a "browserClosed" that erases the entry during
    // a wait below does not affect the loop.
    const QList<UserScript> scripts = atLoadStart ? it->second->retrieveLoadStartInjectScripts()
                                                  : it->second->retrieveLoadEndInjectScripts();
    if (scripts.isEmpty()) co_return;
    const auto alive = _lifetime.token();
    // Waits until creation has finished, including its settling pause, before any script is sent.
    if (auto c = controllerFor(browserId)) co_await c->ready();
    for (const auto& script : scripts) {
        if (!alive) co_return;
        // Looked up again for each script, because the browser may have closed while the previous
        // one was being sent.
        auto c = controllerFor(browserId);
        if (!c) continue;
        // The bridge is some 40 kB: compiling it on the page's thread at every load start and end
        // held up the page's own load by about 10 ms, where the document nearly always has it.
        if (!script.presentWhen.isEmpty()) {
            // The wrapper turns an exception in the page into false, and only a strict true
            // counts. If the expression is window.x and the page holds an object there, the answer
            // is false and the script is sent.
            const QVariant present = co_await c->evaluateJavascript(
                QStringLiteral("(function(){try{return (") + script.presentWhen +
                QStringLiteral(")===true;}catch(e){return false;}})()"));
            if (!alive) co_return;
            // Any other answer, such as the null of a closed controller, leads on to sending the
            // script.
            if (present.typeId() == QMetaType::Bool && present.toBool()) continue;
            c = controllerFor(browserId);
            if (!c) continue;
        }
        // Awaited one at a time, so scripts go out in list order and a later one may build on an
        // earlier one.
        co_await c->executeJavaScript(script.source);
    }
}

QCoro::Task<void> WebviewManager::dispose() {
    _value = ValueNotifier<bool>(false);
    // Removed before the controllers are dropped, so no further event is routed here. No "close"
    // is sent for the browsers; that is done by each controller's own dispose().
    _channel.setMethodCallHandler(nullptr);
    _webViews.clear();
    co_return;
}

}  // namespace tovik::kiv_webview
