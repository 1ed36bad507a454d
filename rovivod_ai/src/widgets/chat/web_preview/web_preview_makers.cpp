/*
 * Sends requests for web views to makers that the web module supplies, loading that module before
 * the shared table is read. The table is one static object handed out by reference, so whoever
 * fills it and the functions here see the same entries. If the load fails or an entry is unset,
 * functions that return a widget give a plain QWidget and the others do nothing.
 */
#include "rovivod_ai/src/widgets/chat/web_preview/web_preview_makers.h"

#include "core/routes/app_router.h"
#include "platform/router/route.h"
#include "platform/webengine/web_module.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"

#include <QWidget>

#include <any>

namespace tovik::rovivod_ai::chat {

namespace {

const WebPreviewMakers* loaded() {
    return webengine::loadWebModule() ? &webPreviewMakers() : nullptr;
}

}  // namespace

WebPreviewMakers& webPreviewMakers() {
    static WebPreviewMakers makers;
    return makers;
}

QWidget* makeWebPreview(WebPreviewKind kind, const QString& text, QWidget* parent) {
    const auto* makers = loaded();
    return makers && makers->preview ? makers->preview(kind, text, parent) : new QWidget(parent);
}

void setWebPreviewText(QWidget* preview, const QString& text) {
    const auto* makers = loaded();
    if (makers && makers->setText) makers->setText(preview, text);
}

QWidget* makeHtmlPreviewPage(const RouteState& state) {
    const auto* makers = loaded();
    return makers && makers->htmlPreviewPage ? makers->htmlPreviewPage(state) : new QWidget;
}

void installAgentBrowser() {
    const auto* makers = loaded();
    if (makers && makers->installBrowser) makers->installBrowser();
}

QWidget* makeAgentBrowserView(std::shared_ptr<kiv_webview::WebViewController> controller, QWidget* parent) {
    const auto* makers = loaded();
    return makers && makers->browserView ? makers->browserView(std::move(controller), parent)
                                         : new QWidget(parent);
}

// The html travels as AgentHtmlPreviewArgs inside std::any, so the code that reads the route must
// cast to exactly that type.
void AgentHtmlPreviewPage::open(QWidget* context, const QString& html) {
    Q_UNUSED(context);
    Router* router = core::AppRouter::router();
    if (!router) return;
    router->push(QString::fromLatin1(kRoute), std::any(AgentHtmlPreviewArgs{html}));
}

}  // namespace tovik::rovivod_ai::chat
