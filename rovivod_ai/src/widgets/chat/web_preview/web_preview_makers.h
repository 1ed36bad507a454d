#pragma once
// The agent's web views (the previews of a reply, the HTML preview page, the browser's view) live in
// the web views' module (platform/webengine/web_module.h), loaded at the first one; these makers,
// filled as it loads, are how the chat column and the pane reach them.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tovik {
struct RouteState;
}
namespace tovik::kiv_webview {
class WebViewController;
}

namespace tovik::rovivod_ai::chat {

enum class WebPreviewKind { map, diagram, html };

struct WebPreviewMakers {
    // A preview of `text`: a map block's source, a diagram's source or an HTML document.
    std::function<QWidget*(WebPreviewKind kind, const QString& text, QWidget* parent)> preview;
    // New text for a preview made above.
    std::function<void(QWidget* preview, const QString& text)> setText;
    // The "/agent-html-preview" page of a route.
    std::function<QWidget*(const RouteState& state)> htmlPreviewPage;
    // The native side of the agent's browsers in this process (made once).
    std::function<void()> installBrowser;
    // A view of one of the agent's browsers.
    std::function<QWidget*(std::shared_ptr<kiv_webview::WebViewController> controller, QWidget* parent)>
        browserView;
};
WebPreviewMakers& webPreviewMakers();

// Each loads the web module first; without it a preview or page is an empty widget.
QWidget* makeWebPreview(WebPreviewKind kind, const QString& text, QWidget* parent = nullptr);
void setWebPreviewText(QWidget* preview, const QString& text);
QWidget* makeHtmlPreviewPage(const RouteState& state);
void installAgentBrowser();
QWidget* makeAgentBrowserView(std::shared_ptr<kiv_webview::WebViewController> controller, QWidget* parent);

}  // namespace tovik::rovivod_ai::chat
