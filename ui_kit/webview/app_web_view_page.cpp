/*
 * Shows a web address, or an HTML document compiled into the application, under an app bar with
 * back, refresh and open actions. The engine's signals and the asset reader only change a few
 * fields (`_loading`, `_error`, `_progress`, `_html`) and then call rebuildBody, which brings the
 * widgets in line with them. The web view is made by makeWebView when the body first needs it and
 * is dropped after a failed load. Work that waits holds a lifetime token and stops if the page has
 * gone.
 */
#include "ui_kit/webview/app_web_view_page.h"

#include "core/routes/app_router.h"
#include "core/theme/theme_scope.h"
#include "platform/router/route.h"
#include "platform/text/trim.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/src/platform/assets.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/modal_route.h"
#include "ui_kit/src/widgets/tovik_spinner.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/webview/web_engine_setup.h"

#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <QCoroTimer>

namespace tovik::ui {

// Decides every navigation the content starts; the application's own loads (the first request,
// reload, history steps, the asset document) always proceed.
class AppWebEnginePage : public QWebEnginePage {
  public:
    AppWebEnginePage(AppWebViewPage* owner, QObject* parent) : QWebEnginePage(parent), _owner(owner) {}

  protected:
    // Loads started through the page's own API arrive as typed, reload or history requests.
    // Everything else, including link clicks, form posts and redirects, goes to WebViewPolicy, and
    // subframes are judged by the same rule as the main frame. For an external scheme the launch
    // happens inside this call, before the refusal is returned.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (type == NavigationTypeTyped || type == NavigationTypeReload || type == NavigationTypeBackForward)
            return true;
        switch (WebViewPolicy::decide(url)) {
            case NavigationDecision::allow:
                return true;
            case NavigationDecision::cancelAndLaunch:
                if (_owner) _owner->openExternalScheme(url);
                return false;
            case NavigationDecision::cancel:
                return false;
        }
        Q_UNUSED(isMainFrame);
        return false;
    }

  private:
    // Turns null by itself if the owner is destroyed first, so a late request is refused without
    // touching it.
    QPointer<AppWebViewPage> _owner;
};

// The launcher and the asset reader are plain function members, so a caller can pass others. The
// reader takes its path by value because a coroutine can outlive the caller's string. Its
// exceptions come out at the `co_await` in loadHtmlAsset, which turns them into the error state.
AppWebViewPage::Services AppWebViewPage::defaultServices() {
    Services s;
    s.launch = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    s.readAsset = [](QString path) -> QCoro::Task<QString> {
        // Only documents compiled into the application: never a file the caller or a page names.
        const QString resource = resolveAsset(path);
        if (!resource.startsWith(QLatin1String(":/"))) throw std::runtime_error("not an application asset");
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("asset cannot be read");
        co_return QString::fromUtf8(file.readAll());
    };
    return s;
}

AppWebViewPage::AppWebViewPage(AppWebViewArgs args, Services services, QWidget* parent)
    : QWidget(parent), _args(std::move(args)), _services(std::move(services)) {
    // Has to come before any web view is created, so it stands ahead of all widget building.
    prepareWebEngine();
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<AppWebViewPage> self(this);
    TovikAppBar::Options bar;
    bar.title = _args.title.isEmpty() ? QStringLiteral("Web") : _args.title;
    bar.automaticallyImplyLeading = true;
    bar.macOsTitleBar = true;
    bar.leading = new TovikToolbarButton(
        TovikIcon::material(MaterialIcons::arrowBack),
        [self] {
            if (self) self->back();
        },
        QStringLiteral("Back"));
    // A compiled-in document has no address to refresh or to open elsewhere, so these two buttons
    // are left out for it.
    if (!_args.isAsset()) {
        bar.actions = {new TovikToolbarButton(
                           TovikIcon::material(MaterialIcons::refreshRounded),
                           [self] {
                               if (self) self->reload();
                           },
                           QStringLiteral("Refresh")),
                       new TovikToolbarButton(
                           TovikIcon::material(MaterialIcons::openInBrowserRounded),
                           [self] {
                               if (self) self->openExternal();
                           },
                           QStringLiteral("Open in browser"))};
    }
    _appBar = new TovikAppBar(std::move(bar), this);
    column->addWidget(_appBar);
    _body = new QWidget(this);
    column->addWidget(_body, 1);
    new QStackedLayout(_body);
    // StackAll keeps all layers visible at once, so the spinner or a message can lie over the web
    // view without hiding it.
    static_cast<QStackedLayout*>(_body->layout())->setStackingMode(QStackedLayout::StackAll);

    // Started only after `_body` and its layout exist: the coroutine runs at once up to its first
    // wait, and may reach rebuildBody before returning here.
    if (_args.isAsset()) {
        loadHtmlAsset(*_args.assetPath);
    } else if (!WebViewPolicy::isLoadable(cleanUrl())) {
        // A missing address and one the policy won't load are kept apart. The first isn't an error
        // and gets its own message; the second sets `_error`. Neither starts a load, so `_loading`
        // is cleared by hand.
        _error = !cleanUrl().isEmpty();
        _loading = false;
    }
    rebuildBody();
}

AppWebViewPage::~AppWebViewPage() {
    // Marks the token dead, so that loadHtmlAsset and openExternalScheme return after their wait
    // without touching the destroyed page.
    _lifetime.end();
}

// The missing address is tested first. In asset mode an error counts only while there is no text,
// so a document once read is never covered by the failure message. An empty result means no
// message.
QString AppWebViewPage::bodyMessage() const {
    if (!_args.isAsset() && cleanUrl().isEmpty()) return QStringLiteral("URL is unavailable.");
    if (_error && (!_args.isAsset() || !_html)) return QStringLiteral("Failed to load content.");
    return {};
}

// Safe to call after any change and called often, on each progress step too. The gate, strip and
// spinner are created once and then reused; only the message is built anew, as its text and button
// depend on the state.
void AppWebViewPage::rebuildBody() {
    auto* stack = static_cast<QStackedLayout*>(_body->layout());
    const auto& styles = AppTheme::textStylesOrCompact(this);
    const AppTextStyle errorStyle = styles.text14.withColor(core::ThemeScope::of(this).scheme.error);
    if (_message) {
        _message->deleteLater();
        _message = nullptr;
    }
    const bool urlMode = !_args.isAsset();
    const bool wantsView = urlMode ? (!cleanUrl().isEmpty() && !_error) : _html.has_value();
    if (wantsView && !_gate) {
        QPointer<AppWebViewPage> self(this);
        // The environment builder may call back later, so the callback holds a weak pointer and
        // gives an empty widget if the page is gone.
        _gate = new UiKitWebViewEnvironmentBuilder(
            [self](QWidget* context, const std::optional<WebViewEnvironment>&) {
                return self ? self->makeWebView() : new QWidget(context);
            },
            windowsInAppWebViewEnvironment, _body);
        stack->addWidget(_gate);
    }
    // A failure arrives through a signal of the page inside the gate, so deleting the gate here
    // directly would destroy the sender in the middle of its own signal. With `_view` null, reload
    // does nothing and back leaves the page.
    if (!wantsView && _gate) {
        _gate->deleteLater();  // an error takes the web view away for the rest of the page's life
        _gate = nullptr;
        _view = nullptr;
    }
    if (urlMode && !cleanUrl().isEmpty() && !_strip) {
        _strip = new WebViewProgressStrip(_body);
    }
    if (!urlMode && !_spinner) {
        // The spinner sits in a holder that lets mouse events through, so the view below stays
        // usable. The holder is the layer in the stack, which is why visibility is set on the
        // spinner's parent further down.
        auto* holder = new QWidget(_body);
        auto* centre = new QVBoxLayout(holder);
        _spinner = new TovikSpinner(14, std::nullopt, holder);
        centre->addWidget(_spinner, 0, Qt::AlignCenter);
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->addWidget(holder);
    }
    const QString message = bodyMessage();
    if (!message.isEmpty()) {
        QWidget* button = nullptr;
        // The button is offered only where there is an address to open: not for documents, and not
        // when the address is missing.
        if (urlMode && _error) {
            QPointer<AppWebViewPage> self(this);
            TovikAppButton::Options o;
            o.expand = false;
            o.padding = QMargins(20, 0, 20, 0);
            button = TovikAppButton::outlined(
                QStringLiteral("Open in browser"),
                [self] {
                    if (self) self->openExternal();
                },
                o);
        }
        _message = centredWebViewMessage(message, errorStyle, button, _body);
        stack->addWidget(_message);
        _message->show();
        _message->raise();
    }
    if (_spinner) _spinner->parentWidget()->setVisible(_loading);
    // The strip isn't part of the stacked layout, so its place, 3 pixels high across the top, is
    // set by hand on each rebuild.
    if (_strip) {
        _strip->setVisible(_loading && !_error);
        _strip->setGeometry(0, 0, _body->width(), 3);
        _strip->setProgress(_progress);
        _strip->raise();
    }
}

QWidget* AppWebViewPage::makeWebView() {
    auto* view = new QWebEngineView;
    auto* page = new AppWebEnginePage(this, view);
    view->setPage(page);
    // Web pages over the page's own background; the application's documents on their own white.
    page->setBackgroundColor(_args.isAsset() ? QColor(Qt::white) : QColor(Qt::transparent));
    page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    // Qt WebEngine allows file access for local content by default, so it has to be switched off
    // explicitly.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // javascript: links run inside the page without a navigation request, so a listener of the
    // application's own script world refuses them (and data: and file: links) before they act.
    QWebEngineScript guard;
    guard.setName(QStringLiteral("tovik-link-guard"));
    guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
    guard.setWorldId(QWebEngineScript::ApplicationWorld);
    guard.setRunsOnSubFrames(true);
    // The listener is registered for the capture phase, so it runs before handlers on the link
    // itself. `closest` finds the link when the click lands on something inside it, such as an
    // image.
    guard.setSourceCode(QStringLiteral(
        "document.addEventListener('click', function (e) {"
        "  var a = e.target && e.target.closest ? e.target.closest('a[href], area[href]') : null;"
        "  if (!a) return;"
        "  var p = String(a.protocol || '').toLowerCase();"
        "  if (p === 'javascript:' || p === 'data:' || p === 'file:') { e.preventDefault(); "
        "e.stopImmediatePropagation(); }"
        "}, true);"));
    // Inserted before the load below begins, so that the first document has the guard as well.
    page->scripts().insert(guard);
    _view = view;
    QPointer<AppWebViewPage> self(this);
    connect(page, &QWebEnginePage::loadingChanged, this, [self](const QWebEngineLoadingInfo& info) {
        if (!self) return;
        switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                self->loadStarted(info.url());
                break;
            // A stopped load ends the loading state just like a finished one. openExternalScheme
            // calls stop() itself, and that must not bring up the failure message.
            case QWebEngineLoadingInfo::LoadSucceededStatus:
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                self->loadStopped(false);
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                // A navigation this page cancelled or stopped itself is no failure of the page.
                self->loadStopped(info.errorCode() != -3 /* ERR_ABORTED */);
                break;
        }
    });
    connect(page, &QWebEnginePage::loadProgress, this, [self](int p) {
        if (self) self->progressChanged(p);
    });
    // `_html` is set by now, since rebuildBody asks for a view in asset mode only once the text is
    // there. The base address lets relative links reach compiled-in resources. Qt passes the text
    // on as a data: URL, which limits it to 2 MB.
    if (_args.isAsset()) {
        view->setHtml(*_html, QUrl(QStringLiteral("qrc:/")));
    } else {
        view->setUrl(QUrl(cleanUrl()));
    }
    return view;
}

// In asset mode `_loading` is true from the start and isn't raised again, so the spinner doesn't
// return for later loads.
void AppWebViewPage::loadStarted(const QUrl& url) {
    if (!_args.isAsset()) {
        _loading = true;
        rebuildBody();
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) openExternalScheme(url);
}

void AppWebViewPage::loadStopped(bool failed) {
    if (_args.isAsset()) {
        if (_loading) {
            _loading = false;
            rebuildBody();
        }
        return;  // in asset mode a web view error never sets error
    }
    _loading = false;
    if (failed) _error = true;
    rebuildBody();
}

// Turns percent into a fraction, 40 into 0.4, for the strip. At 100 the loading state ends here,
// without waiting for the engine's finished signal.
void AppWebViewPage::progressChanged(int percent) {
    _progress = percent / 100.0;
    if (percent >= 100 && (!_args.isAsset() || _loading)) _loading = false;
    rebuildBody();
}

// The token and a copy of the reader are taken before the wait, because members may be gone after
// it. An empty optional means the read failed, while an empty string is a valid, blank document.
// On success `_loading` stays set until the view reports that it has drawn the text.
QCoro::Task<void> AppWebViewPage::loadHtmlAsset(QString path) {
    const auto alive = _lifetime.token();
    auto read = _services.readAsset;
    std::optional<QString> text;
    try {
        text = co_await read(path);
    } catch (...) {
        text.reset();
    }
    if (!alive) co_return;
    if (!text) {
        _loading = false;
        _error = true;
        rebuildBody();
        co_return;
    }
    _html = *text;
    _error = false;
    // Usually there is no view yet, and rebuildBody causes one to be made with this text.
    if (_view) _view->setHtml(*_html, QUrl(QStringLiteral("qrc:/")));
    rebuildBody();
}

// Called from inside engine callbacks, so the widgets are rebuilt only after a turn of the event
// loop, when the callback has returned. Stopping and launching come before that wait and happen
// within the caller's own call.
QCoro::Task<void> AppWebViewPage::openExternalScheme(QUrl url) {
    const auto alive = _lifetime.token();
    if (_view) _view->stop();
    // The navigation was refused before it began, so there is no history step to undo here.
    if (_services.launch) _services.launch(WebViewPolicy::forLauncher(url));
    co_await nextEventLoopTurn();
    if (!alive) co_return;
    if (!_args.isAsset()) _loading = false;
    rebuildBody();
}

// Returns whether the page itself may be left. After following one link, the first call steps back
// and gives false; the next finds no history and gives true, and back() then pops the route.
bool AppWebViewPage::handleBack() {
    if (_view && _view->history()->canGoBack()) {
        _view->history()->back();
        return false;
    }
    return true;
}

void AppWebViewPage::back() {
    if (handleBack()) popRoute(this);
}

void AppWebViewPage::reload() {
    if (_view) _view->reload();
}

void AppWebViewPage::openExternal() {
    // Takes the address makeWebView loads and doesn't ask the view where it has navigated since.
    const QString url = cleanUrl();
    if (!url.isEmpty() && _services.launch) _services.launch(QUrl(url));
}

void AppWebViewPage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        back();  // the page refuses a plain pop and walks its history first
        return;
    }
    QWidget::keyPressEvent(e);
}

// Null until the view has been made, and again after a failed load, so callers must check it.
QWebEngineView* AppWebViewPage::webView() const {
    return _view;
}

}  // namespace tovik::ui
