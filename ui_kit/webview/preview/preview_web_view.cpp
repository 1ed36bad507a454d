/*
 * Shows generated HTML in a web view that is confined to its own page, the bundled libraries and
 * the origins the page was given. PreviewWebView covers itself with a veil and passes the text to
 * its PreviewWebPage, which publishes it and loads the resulting URL; the scheme handler then
 * serves the bytes and the request filter checks what the page asks for. All pages share one
 * profile, which carries the handler, the filter and the settings. Scripts call back into the
 * application through tagged console messages, and a link out of the page is handed to a callback
 * only after recent user input. Handlers have to be registered before the document is shown, since
 * the bridge script is injected when a document is created.
 */
#include "ui_kit/webview/preview/preview_web_view.h"

#include "platform/json/json.h"
#include "platform/json/json_variant.h"
#include "core/theme/theme_scope.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/webview/preview/preview_scheme.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWheelEvent>

namespace tovik::ui {

namespace {

// Serves two kinds of path for a published id: the root, which is the page itself, and files under
// the library prefix. Everything else ends in a failed job, so each way through must either reply
// or fail.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrl url = job->requestUrl();
        const QString id = url.host();
        // Checked before the path, so the bundled libraries too are served only under the host of
        // a page that is still published.
        if (!preview_pages::isPublished(id)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QString path = url.path();
        QByteArray bytes;
        QByteArray mime;
        if (path.isEmpty() || path == QLatin1String("/")) {
            bytes = preview_pages::pageBytes(id).value_or(QByteArray());
            mime = "text/html";
        } else if (const QString resource = preview_pages::libraryResource(path); !resource.isEmpty()) {
            QFile file(resource);
            if (!file.open(QIODevice::ReadOnly)) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            bytes = file.readAll();
            mime = preview_pages::mimeTypeFor(path);
        } else {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The reply is read after this function has returned, so the buffer has to outlive it; as
        // a child of the job it is deleted with the job. It must be open for reading before it is
        // handed over.
        auto* buffer = new QBuffer(job);
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        job->reply(mime, buffer);
    }
};

// One filter serves every preview page of the profile; the first-party URL of a request tells
// whose allowed origins apply.
class PreviewRequestFilter : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!preview_pages::requestAllowed(info.firstPartyUrl(), info.requestUrl())) info.block(true);
    }
};

// A call such as callHandler('height', 320) logs the tag followed by ["height",[320]], which
// javaScriptConsoleMessage() takes apart. The script binds console.debug before page scripts run,
// so a page that later replaces it does not break the bridge. The tag goes in as a JSON literal
// because it starts with a control character.
QString previewBridgeScript(const QString& tag) {
    return QStringLiteral(
               "(function () {\n"
               "  const tag = %1;\n"
               "  const send = console.debug.bind(console);\n"
               "  Object.defineProperty(window, 'tovikBridge', {value: Object.freeze({\n"
               "    callHandler: function (name, ...args) {\n"
               "      send(tag + JSON.stringify([String(name), args]));\n"
               "    }\n"
               "  }), writable: false, configurable: false});\n"
               "})();\n")
        .arg(jsonStringLiteral(tag));
}

// Preview pages run no WebRTC: a peer connection would send STUN packets to any address the
// page names, past the request filter (which sees only URL requests). Every frame loses the
// interfaces before its own scripts run.
QString noWebRtcScript() {
    // Each name is deleted and then redefined as a fixed undefined, so a later assignment cannot
    // bring it back. The separate try blocks let the loop go on when an engine refuses one of the
    // steps.
    return QStringLiteral(
        "(function () {\n"
        "  const names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel',\n"
        "    'RTCSessionDescription', 'RTCIceCandidate', 'RTCRtpSender', 'RTCRtpReceiver',\n"
        "    'RTCRtpTransceiver', 'RTCDtlsTransport', 'RTCIceTransport', 'RTCSctpTransport',\n"
        "    'RTCCertificate', 'RTCDTMFSender', 'RTCStatsReport', 'RTCError'];\n"
        "  for (const name of names) {\n"
        "    try { delete window[name]; } catch (e) {}\n"
        "    try { Object.defineProperty(window, name, {value: undefined, writable: false, configurable: "
        "false}); }\n"
        "    catch (e) {}\n"
        "  }\n"
        "})();\n");
}

// The last input a person gave to a web view (a click, or Enter or Space on a focused link):
// scripts cannot make one, so a link that leaves a preview right after it is the person's.
class UserInputWatch : public QObject {
  public:
    using QObject::QObject;
    // The watch is a child of the application and dies with it; the guarded pointer then reads as
    // null. Without an application there is no watch, so callers must check the result.
    static UserInputWatch* instance() {
        static QPointer<UserInputWatch> watch;
        if (!watch && QCoreApplication::instance()) {
            watch = new UserInputWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return watch;
    }
    // Whether the last input went to `view` a moment ago; it serves one navigation only.
    bool take(const QWebEngineView* view) {
        constexpr qint64 kGestureMs = 2000;
        // With a click at 0 ms, a navigation at 150 ms gets true and uses the click up, so another
        // at 300 ms gets false; a first one at 2500 ms is too late. The test for a null view keeps
        // it from matching a remembered view that has since been deleted.
        const bool fresh = view && _view == view && _at.isValid() && _at.elapsed() <= kGestureMs;
        if (fresh) _at.invalidate();
        return fresh;
    }

  protected:
    // Sees the events of the whole application, since the filter sits on the application object.
    // It only takes notes and returns false, so each event continues to its receiver.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        const bool input =
            type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd ||
            (type == QEvent::KeyPress && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                                          static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter ||
                                          static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space));
        // The widget that receives the input is usually an inner child of the web view, so the
        // parents are searched for the view itself. Input outside any web view leaves the last
        // record as it was.
        if (input && watched->isWidgetType())
            for (QObject* o = watched; o; o = o->parent())
                if (auto* view = qobject_cast<QWebEngineView*>(o)) {
                    _view = view;
                    _at.start();
                    break;
                }
        return false;
    }

  private:
    QPointer<QWebEngineView> _view;
    QElapsedTimer _at;
};

}  // namespace

// Built on the first call and shared afterwards; the application object must exist by then, as it
// becomes the parent. The handler, filter and scripts are in place before the profile is returned,
// so no page can load without them.
QWebEngineProfile* previewProfile() {
    static QWebEngineProfile* profile = nullptr;
    if (profile) return profile;
    // Has to come before the first profile is created.
    prepareWebEngine();
    profile = new QWebEngineProfile(QCoreApplication::instance());  // off the record: no disk state
    profile->installUrlSchemeHandler(kPreviewScheme, new PreviewSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new PreviewRequestFilter(profile));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // These settings belong to the profile and are the defaults for every page made on it; a page
    // can still override them in its own settings.
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);  // a dropped file would open file:
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    QWebEngineScript noWebRtc;
    noWebRtc.setName(QStringLiteral("tovik-no-webrtc"));
    noWebRtc.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The main world is the one page scripts run in; removing the names in an isolated world would
    // leave the page's own window untouched.
    noWebRtc.setWorldId(QWebEngineScript::MainWorld);
    noWebRtc.setRunsOnSubFrames(true);
    noWebRtc.setSourceCode(noWebRtcScript());
    profile->scripts()->insert(noWebRtc);
    // Starts the watch now, so that the first click in the first preview is already recorded.
    UserInputWatch::instance();
    return profile;
}

// The tag is fixed here, once per page object, because installBridge() copies it into the injected
// script and incoming messages are compared with the same value.
PreviewWebPage::PreviewWebPage(QObject* parent) : QWebEnginePage(previewProfile(), parent) {
    // Unguessable, so text a page merely logs (a diagram's parse error, say) never reads as a call.
    _bridgeTag = QStringLiteral("\x01tovik-bridge:%1:")
                     .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// The first call publishes, later ones keep the id and so the origin, which means storage or state
// tied to the origin can carry over between documents. Text and origins are both updated before
// load(), since the load reads them. Options left at their default clear the origins of the
// previous document.
void PreviewWebPage::showDocument(const QString& html, PreviewPageOptions options) {
    if (!_published.isValid()) {
        _published = PublishedPreviewPage(html, std::move(options));
    } else {
        _published.replace(html);
        _published.setAllowedOrigins(options.allowedOrigins);
    }
    load(_published.url());
}

// False while nothing is published. Another preview page's URL has the same scheme but a different
// host, so it does not count as own.
bool PreviewWebPage::isOwnUrl(const QUrl& url) const {
    return _published.isValid() &&
           url.scheme().compare(QLatin1String(kPreviewScheme), Qt::CaseInsensitive) == 0 &&
           url.host().compare(_published.id(), Qt::CaseInsensitive) == 0;
}

// The bridge goes in with the first handler, so a page without handlers has no window.tovikBridge.
// The emptiness is read before the insert, or the script would never be installed. Registering a
// name again replaces its handler.
void PreviewWebPage::registerHandler(const QString& name, Handler handler) {
    const bool first = _handlers.isEmpty();
    _handlers.insert(name, std::move(handler));
    if (first) installBridge();
}

void PreviewWebPage::installBridge() {
    QWebEngineScript script;
    script.setName(QStringLiteral("tovik-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    // Only the main document gets the bridge; a framed page finds no tovikBridge in its own
    // window.
    script.setRunsOnSubFrames(false);
    script.setSourceCode(previewBridgeScript(_bridgeTag));
    scripts().insert(script);
}

// The main frame never leaves its own URL: the result for any other address is false, even when
// the link is passed on. Subframes may also go where the page's allowed origins permit, and to
// about: and data: even before anything is published.
bool PreviewWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isOwnUrl(url)) return true;
    if (!isMainFrame) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("about") || scheme == QLatin1String("data")) return true;
        return preview_pages::requestAllowed(_published.url(), url);
    }
    // The gesture is asked for last because asking uses it up; a script's navigation, or a page
    // without a callback, leaves it for a real link. It is spent even when the scheme turns out
    // not to be one of the three passed on.
    if (type == NavigationTypeLinkClicked && _externalLink && takeUserGesture()) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("mailto"))
            _externalLink(url);
    }
    return false;
}

// forPage() gives null for a page that is in no view, and take() answers false for null.
bool PreviewWebPage::takeUserGesture() {
    UserInputWatch* watch = UserInputWatch::instance();
    return watch && watch->take(QWebEngineView::forPage(this));
}

// Returning no page declines the request, so a link or script that asks for a new window or tab
// gets none.
QWebEnginePage* PreviewWebPage::createWindow(WebWindowType) {
    return nullptr;
}

// Receives every console message of the page. Those without the tag are dropped, and so is a
// tagged one that is not exactly a name and an argument array or that names no handler; the page
// gets no answer in either case.
void PreviewWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                              const QString&) {
    // Calls carry small values (a height, an address); a page cannot stall the app with a huge one.
    constexpr qsizetype kMaxBridgeCall = 64 * 1024;
    // The size is counted in UTF-16 units, tag included, and is tested before parsing so that a
    // long message costs nothing more.
    if (_handlers.isEmpty() || !message.startsWith(_bridgeTag) || message.size() > kMaxBridgeCall) return;
    const auto call = json::parse(message.mid(_bridgeTag.size()));
    if (!call || !call->is_array() || call->size() != 2 || !(*call)[0].is_string() || !(*call)[1].is_array())
        return;
    const QString name = QString::fromStdString((*call)[0].get<std::string>());
    const auto it = _handlers.constFind(name);
    if (it == _handlers.cend()) return;
    // The copy keeps the function alive and in place while it runs, since an insert can move the
    // entries of the table.
    const Handler handler = *it;  // a handler may register others
    handler(json::toVariant((*call)[1]).toList());
}

namespace {

// What stands over a preview until its page has loaded: the theme's low surface and a spinner.
class PreviewVeil : public QWidget {
  public:
    explicit PreviewVeil(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("previewVeil"));
        // Clicks and wheel turns go through to the web view beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _spinner = new TovikSpinner(8, core::ThemeScope::of(this).scheme.onSurfaceVariant, this);
        _spinner->setFixedSize(40, 28);
    }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // The fixed spinner size makes this simple centring: in a veil of 400 by 300 it stands at
        // (180, 136).
        _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colour is looked up at each paint, whereas the spinner keeps the one it was given on
        // construction.
        p.fillRect(rect(), core::ThemeScope::of(this).scheme.surfaceContainerLow);
    }

  private:
    TovikSpinner* _spinner;
};

}  // namespace

PreviewWebView::PreviewWebView(QWidget* parent) : QWebEngineView(parent), _page(new PreviewWebPage(this)) {
    setPage(_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The success flag is ignored, so a failed load also lifts the veil instead of leaving the
    // spinner turning.
    connect(_page, &QWebEnginePage::loadFinished, this, [this] {
        if (_veil) _veil->hide();
    });
}

// The veil is made on first use and kept for later documents. It is shown and raised before the
// load starts, so the previous document is covered while the new one is on its way.
void PreviewWebView::showDocument(const QString& html, PreviewPageOptions options) {
    if (!_veil) _veil = new PreviewVeil(this);
    _veil->setGeometry(rect());
    _veil->show();
    _veil->raise();
    _page->showDocument(html, std::move(options));
}

bool PreviewWebView::isVeiled() const {
    // Asks for the veil's own hidden flag rather than its visibility, so the answer stays true
    // while the view or its window is not on screen.
    return _veil && !_veil->isHidden();
}

void PreviewWebView::resizeEvent(QResizeEvent* e) {
    QWebEngineView::resizeEvent(e);
    // No layout manages the veil, so it has to follow the view's size by hand.
    if (_veil) _veil->setGeometry(rect());
}

bool PreviewWebView::event(QEvent* e) {
    // The widget Chromium draws into (and that receives the wheel) comes and goes with the page.
    if (e->type() == QEvent::ChildAdded)
        if (QObject* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType()) {
            // Wheel events go to this child, not to the view, so eventFilter() has to be installed
            // on each new one; otherwise Ctrl and wheel would zoom again after the child is
            // replaced.
            child->installEventFilter(this);
            // The placeholder stays above it until the page has loaded.
            if (_veil && child != _veil && !_veil->isHidden())
                QMetaObject::invokeMethod(this, [this] { if (_veil) _veil->raise(); }, Qt::QueuedConnection);
        }
    return QWebEngineView::event(e);
}

bool PreviewWebView::eventFilter(QObject* watched, QEvent* e) {
    if (!_zoomEnabled && e->type() == QEvent::Wheel &&
        (static_cast<QWheelEvent*>(e)->modifiers() & Qt::ControlModifier)) {
        // The page scrolls instead of zooming.
        QWheelEvent* wheel = static_cast<QWheelEvent*>(e);
        // A copy that differs only in the missing Ctrl; with Ctrl and Shift held, Shift remains.
        QWheelEvent plain(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                          wheel->angleDelta(), wheel->buttons(), wheel->modifiers() & ~Qt::ControlModifier,
                          wheel->phase(), wheel->inverted(), wheel->source());
        // The copy passes through this filter again, but without Ctrl it fails the test above, so
        // there is no endless recursion. Returning true then swallows the original, which would
        // otherwise still zoom.
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
    return QWebEngineView::eventFilter(watched, e);
}

}  // namespace tovik::ui
