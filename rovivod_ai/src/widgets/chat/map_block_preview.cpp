/*
 * Turns a map block's text into a Leaflet page and shows it in a web view that is made when the
 * environment gate calls back. Text set before that is just stored; afterwards setSource() loads a
 * new document into the same view through showPage(). The page can ask to leave in two ways, by
 * navigating or by calling its openExternalUrl handler, and both need a user gesture before they
 * reach openOutside(). An event filter on the view and its child widgets passes wheel events on to
 * the surrounding scroll area.
 */
#include "rovivod_ai/src/widgets/chat/map_block_preview.h"

#include "rovivod_ai/src/presentation/content/map_page.h"
#include "rovivod_ai/src/widgets/chat/chat_link_opener.h"
#include "ui_kit/webview/app_web_view_page.h"
#include "ui_kit/webview/preview/preview_web_view.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// "scheme://host[:port]" of the tile template, or empty when it names no server.
QString tileOriginOf(const QString& tileTemplate) {
    const QUrl url(tileTemplate);
    if (url.scheme().isEmpty() || url.host().isEmpty()) return {};
    QString origin = url.scheme().toLower() + u"://"_s + url.host().toLower();
    // port() is -1 when the template names no port, so the origin then carries none either.
    if (url.port() != -1) origin += u":"_s + QString::number(url.port());
    return origin;
}

// The map's page: its own document and library, its tiles, data: and about: load inside; what
// the system can open leaves through `openOutside`; the rest is refused.
class MapWebPage : public ui::PreviewWebPage {
  public:
    MapWebPage(QString tileOrigin, std::function<void(const QUrl&)> openOutside, QObject* parent)
        : ui::PreviewWebPage(parent),
          _tileOrigin(std::move(tileOrigin)),
          _openOutside(std::move(openOutside)) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        // The map's own rules cover the main frame; frames inside the page follow the base class.
        if (!isMainFrame) return ui::PreviewWebPage::acceptNavigationRequest(url, type, isMainFrame);
        if (isOwnUrl(url)) return true;
        QList<QUrl> inside;
        // Without a tile server the list stays empty, and an empty address is never offered as an
        // inside origin.
        if (!_tileOrigin.isEmpty()) inside.append(QUrl(_tileOrigin));
        switch (mapNavigationFor(url, inside)) {
            case MapNavigation::loadInside:
                return true;
            case MapNavigation::openOutside:
                if (takeUserGesture()) _openOutside(url);  // a script's navigation opens nothing
                return false;
            case MapNavigation::cancel:
                break;
        }
        return false;
    }

  private:
    QString _tileOrigin;
    std::function<void(const QUrl&)> _openOutside;
};

}  // namespace

MapBlockPreview::MapBlockPreview(QString source, QWidget* parent)
    : QWidget(parent), _source(std::move(source)), _tileUrl(MapPageSources::tileUrlFromEnvironment()) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The view is made in this callback, so webView() and page() return null until the gate has
    // called it.
    _gate = new ui::UiKitWebViewEnvironmentBuilder(
        [this](QWidget* context, const std::optional<ui::WebViewEnvironment>&) {
            return makeWebView(context);
        },
        ui::windowsInAppWebViewEnvironment, this);
    column->addWidget(_gate);
}

MapBlockPreview::~MapBlockPreview() = default;

QWebEngineView* MapBlockPreview::webView() const {
    return _view;
}

ui::PreviewWebPage* MapBlockPreview::page() const {
    // The cast holds because makeWebView() gives the view a MapWebPage, which derives from
    // PreviewWebPage.
    return _view ? static_cast<ui::PreviewWebPage*>(_view->page()) : nullptr;
}

QWidget* MapBlockPreview::makeWebView(QWidget* context) {
    auto* view = new QWebEngineView(context);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new MapWebPage(
        tileOriginOf(_tileUrl), [this](const QUrl& url) { openOutside(url); }, view);
    view->setPage(page);
    // Before the first load, so that the page finds its bridge.
    page->registerHandler(u"openExternalUrl"_s, [this, page](const QVariantList& args) {
        // The arguments come from script in the page, so their number and type are checked before
        // use.
        if (args.isEmpty() || args.first().typeId() != QMetaType::QString) return;
        if (!page->takeUserGesture()) return;  // only on a person's click in the map
        // Strict parsing makes a malformed address invalid instead of repairing it, and the next
        // line then drops it.
        const QUrl url(args.first().toString(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) openOutside(url);
    });
    _view = view;
    // A wheel over the map scrolls the chat (the map zooms with its buttons): the view's render
    // widget, made when a page is attached, hands its wheel events to the enclosing scroll area.
    view->installEventFilter(this);
    // Reaches the children that exist by now; later ones are caught by the ChildAdded branch of
    // eventFilter().
    for (QWidget* child : view->findChildren<QWidget*>()) child->installEventFilter(this);
    // Needs _view to be set already, since showPage() uses it without a check.
    showPage();
    emit webViewCreated();
    return view;
}

bool MapBlockPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && watched == _view) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
        // The event is only observed here, so the view still handles it.
        return false;
    }
    if (event->type() != QEvent::Wheel || !_view) return false;
    QAbstractScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(w);
    // Outside a scroll area the web view keeps its wheel events.
    if (!area) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    auto* source = static_cast<QWidget*>(watched);
    // The position has to be in the viewport's coordinates: a wheel at (10, 20) in a view whose
    // corner lies at (0, 300) in the viewport is handed on as (10, 320).
    const QPointF at = area->viewport()->mapFromGlobal(source->mapToGlobal(wheel->position()));
    QWheelEvent handed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
    // sendEvent() delivers before it returns, so an event on the stack is enough.
    QCoreApplication::sendEvent(area->viewport(), &handed);
    // Stops the web view from acting on the same wheel turn.
    return true;
}

void MapBlockPreview::setSource(const QString& source) {
    // The same text must not reload the page, which would reset the place and zoom the user chose.
    if (source == _source) return;
    _source = source;
    if (_view) showPage();
}

void MapBlockPreview::showPage() {
    MapPageSources sources;
    sources.libraryScriptUrl = QString::fromLatin1(ui::preview_library::kLeafletJs);
    sources.libraryStyleUrl = QString::fromLatin1(ui::preview_library::kLeafletCss);
    sources.tileUrlTemplate = _tileUrl;
    sources.attributionUrl = MapPageSources::attributionUrlFromEnvironment();
    ui::PreviewPageOptions options;
    // The tile server is named as an allowed origin for the page; without one the options keep
    // their defaults.
    if (const QString origin = tileOriginOf(_tileUrl); !origin.isEmpty()) options.allowedOrigins = {origin};
    static_cast<ui::PreviewWebPage*>(_view->page())->showDocument(buildMapHtml(_source, sources), options);
    // Counts documents handed to the page, whether or not they finish loading.
    ++_pageLoads;
}

void MapBlockPreview::openOutside(const QUrl& url) {
    // A replaced opener takes the address entirely; the chat link opener is then not called.
    if (_openExternal) {
        _openExternal(this, url);
        return;
    }
    openChatLink(this, url.toString());
}

}  // namespace tovik::rovivod_ai::chat
