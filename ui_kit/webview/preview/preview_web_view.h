#pragma once
// A web view for generated preview pages. Its page lives in the preview profile, where:
// - pages come from the preview scheme (never setHtml), each on an origin of its own;
// - a request filter refuses file:, other schemes and every remote origin the page was not
//   allowed (PreviewPageOptions::allowedOrigins);
// - the main frame never leaves the page: links to http, https and mailto go to the external-link
//   handler (when one is set) only when a person just clicked or pressed Enter in the view (a
//   script's a.click() or top.location opens nothing), window.open opens nothing;
// - no WebRTC in any frame (no peer connection, so no STUN packet to any address);
// - a page script calls a handler of the app with
//       if (window.tovikBridge) window.tovikBridge.callHandler("onHeight", 600);
//   (arguments: JSON values, at most 64 KiB a call), present only once the app registered a handler.

#include "ui_kit/webview/preview/preview_pages.h"

#include <QHash>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebEngineProfile;

namespace tovik::ui {

// The one profile of all previews (off the record), with the scheme handler and the request
// filter installed.
QWebEngineProfile* previewProfile();

class PreviewWebPage : public QWebEnginePage {
    Q_OBJECT
  public:
    using Handler = std::function<void(const QVariantList& args)>;
    explicit PreviewWebPage(QObject* parent = nullptr);

    // Publishes `html` (the first time) or replaces the published text, then loads the page
    // afresh from its URL.
    void showDocument(const QString& html, PreviewPageOptions options = {});
    const PublishedPreviewPage& published() const { return _published; }
    // Whether `url` is this page's own document (any path, query or fragment of its origin).
    bool isOwnUrl(const QUrl& url) const;

    // Makes window.tovikBridge available to the page from its next load on.
    void registerHandler(const QString& name, Handler handler);
    void setExternalLinkHandler(std::function<void(const QUrl&)> handler) {
        _externalLink = std::move(handler);
    }
    // Whether a person's click or key press in this page's view came a moment ago (then it is
    // used up): what takes the person out of the preview waits for one.
    bool takeUserGesture();

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

  private:
    void installBridge();
    PublishedPreviewPage _published;
    QHash<QString, Handler> _handlers;
    std::function<void(const QUrl&)> _externalLink;
    QString _bridgeTag;
};

class PreviewWebView : public QWebEngineView {
    Q_OBJECT
  public:
    explicit PreviewWebView(QWidget* parent = nullptr);
    PreviewWebPage* previewPage() const { return _page; }
    // Loads the page; until it has loaded, a placeholder in the theme's colours stands over the
    // view (a new web view paints nothing for seconds while its renderer starts).
    void showDocument(const QString& html, PreviewPageOptions options = {});
    bool isVeiled() const;
    // Whether Ctrl with the wheel zooms the page (on by default).
    void setZoomEnabled(bool enabled) { _zoomEnabled = enabled; }
    bool zoomEnabled() const { return _zoomEnabled; }

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    PreviewWebPage* _page;
    QWidget* _veil = nullptr;
    bool _zoomEnabled = true;
};

}  // namespace tovik::ui
