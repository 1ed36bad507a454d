/*
 * Builds the two preview widgets around a web view that is created late, when the gate calls back
 * into makeWebView(). Until then a widget holds its input as a string, and a setter merely
 * replaces that string. Once the view exists, a new input also goes straight to the page. A
 * diagram's height travels the other way: the page calls onHeight and reportHeight() resizes the
 * widget.
 */
#include "rovivod_ai/src/widgets/chat/web_preview/web_segment_previews.h"

#include "rovivod_ai/src/presentation/web_preview/web_preview_pages.h"
#include "ui_kit/webview/app_web_view_page.h"
#include "ui_kit/webview/preview/preview_web_view.h"

#include <QVBoxLayout>
#include <QWebEngineSettings>

namespace tovik::rovivod_ai::chat {

namespace {

// The gate becomes a child of owner through the column and is destroyed with it. The owner must
// not have a layout yet, since a widget takes just one.
ui::UiKitWebViewEnvironmentBuilder* segmentWebViewGate(QWidget* owner, std::function<QWidget*()> make) {
    auto* gate = new ui::UiKitWebViewEnvironmentBuilder(
        [make = std::move(make)](QWidget*, const std::optional<ui::WebViewEnvironment>&) { return make(); },
        ui::windowsInAppWebViewEnvironment, owner);
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(gate);
    return gate;
}

ui::PreviewWebView* newSegmentWebView() {
    auto* view = new ui::PreviewWebView;
    // The pages paint their own white background.
    view->page()->setBackgroundColor(Qt::white);
    view->page()->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    return view;
}

}  // namespace

MermaidDiagramPreview::MermaidDiagramPreview(QString source, QWidget* parent)
    : QWidget(parent), _source(std::move(source)), _diagramHeight(kDiagramInitialHeight) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(clampedDiagramHeight(_diagramHeight));
    // The callback runs when the gate calls it, so it holds a guarded pointer; if this widget is
    // gone it returns an empty widget.
    QPointer<MermaidDiagramPreview> self(this);
    _gate =
        segmentWebViewGate(this, [self]() -> QWidget* { return self ? self->makeWebView() : new QWidget; });
}

QWidget* MermaidDiagramPreview::makeWebView() {
    _view = newSegmentWebView();
    QPointer<MermaidDiagramPreview> self(this);
    _view->previewPage()->registerHandler(QStringLiteral("onHeight"), [self](const QVariantList& args) {
        // A report that yields no height is dropped, and the last height stays.
        const auto height = diagramHeightFromReport(args);
        if (height && self) self->reportHeight(*height);
    });
    _view->showDocument(buildMermaidHtml(_source));
    return _view;
}

void MermaidDiagramPreview::reportHeight(double height) {
    _diagramHeight = height;
    const int shown = clampedDiagramHeight(height);
    // Compares the clamped height, so reports beyond a limit cause no relayout once the widget has
    // that height.
    if (shown == this->height() && minimumHeight() == shown) return;
    setFixedHeight(shown);
    updateGeometry();
}

void MermaidDiagramPreview::setSource(const QString& source) {
    if (source == _source) return;
    _source = source;
    // Without a view yet, storing the source is enough: makeWebView() builds its document from
    // _source.
    if (_view) _view->page()->runJavaScript(mermaidRenderScript(source));
}

ui::PreviewWebView* MermaidDiagramPreview::webView() const {
    return _view;
}

QSize MermaidDiagramPreview::sizeHint() const {
    return {QWidget::sizeHint().width(), clampedDiagramHeight(_diagramHeight)};
}

InlineHtmlWebViewPreview::InlineHtmlWebViewPreview(QString html, QWidget* parent)
    : QWidget(parent), _html(std::move(html)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHtmlSnippetHeight);
    QPointer<InlineHtmlWebViewPreview> self(this);
    _gate =
        segmentWebViewGate(this, [self]() -> QWidget* { return self ? self->makeWebView() : new QWidget; });
}

QWidget* InlineHtmlWebViewPreview::makeWebView() {
    _view = newSegmentWebView();
    _view->setZoomEnabled(false);  // snippets keep their scale; diagrams may be zoomed
    _view->showDocument(wrapHtmlSnippet(_html));
    return _view;
}

void InlineHtmlWebViewPreview::setHtml(const QString& html) {
    // The same snippet returns early, which spares the loaded page a reload.
    if (html == _html) return;
    _html = html;
    if (_view) _view->showDocument(wrapHtmlSnippet(html));
}

ui::PreviewWebView* InlineHtmlWebViewPreview::webView() const {
    return _view;
}

QSize InlineHtmlWebViewPreview::sizeHint() const {
    return {QWidget::sizeHint().width(), kHtmlSnippetHeight};
}

}  // namespace tovik::rovivod_ai::chat
