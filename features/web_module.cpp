// The web views' module: everything that links Qt WebEngine, built as libtovik_web.so and opened at
// the first web view (platform/webengine/web_module.h), or linked into a binary that shows web views
// without the application library (tests). Installing fills the makers through which the rest of
// the application reaches these views.
#include "features/rovivod_ai/rovivod_ai_registration.h"
#include "kiv_webview/native/browser_profiles.h"
#include "kiv_webview/native/native_browser_host.h"
#include "kiv_webview/native/web_view.h"
#include "platform/webengine/preview_scheme.h"
#include "rovivod_ai/src/widgets/chat/map_block_preview.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"
#include "rovivod_ai/src/widgets/chat/web_preview/web_preview_makers.h"
#include "rovivod_ai/src/widgets/chat/web_preview/web_segment_previews.h"
#include "ui_kit/webview/app_web_view_page.h"

#include <QWebEngineView>

extern "C" __attribute__((visibility("default"))) void tovik_web_module_install() {
    using namespace tovik;
    using rovivod_ai::chat::WebPreviewKind;
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Before the first profile: Chromium reads the custom schemes as it starts. Without the callback
    // scheme a connector's redirect to "myapp:" never reaches the agent browser's watch, and its
    // sign-in there never ends.
    webengine::registerPreviewScheme();
    kiv_webview::registerCallbackScheme();

    ui::webViewMakers().appWebViewPage = [](const ui::AppWebViewArgs& args, QWidget* parent) -> QWidget* {
        return new ui::AppWebViewPage(args, ui::AppWebViewPage::defaultServices(), parent);
    };

    auto& previews = rovivod_ai::chat::webPreviewMakers();
    previews.preview = [](WebPreviewKind kind, const QString& text, QWidget* parent) -> QWidget* {
        switch (kind) {
            case WebPreviewKind::map:
                return new rovivod_ai::chat::MapBlockPreview(text, parent);
            case WebPreviewKind::diagram:
                return new rovivod_ai::chat::MermaidDiagramPreview(text, parent);
            case WebPreviewKind::html:
                return new rovivod_ai::chat::InlineHtmlWebViewPreview(text, parent);
        }
        return new QWidget(parent);
    };
    previews.setText = [](QWidget* preview, const QString& text) {
        if (auto* map = qobject_cast<rovivod_ai::chat::MapBlockPreview*>(preview))
            map->setSource(text);
        else if (auto* diagram = qobject_cast<rovivod_ai::chat::MermaidDiagramPreview*>(preview))
            diagram->setSource(text);
        else if (auto* html = qobject_cast<rovivod_ai::chat::InlineHtmlWebViewPreview*>(preview))
            html->setHtml(text);
    };
    previews.htmlPreviewPage = &rovivod_ai::chat::AgentHtmlPreviewPage::fromRoute;
    previews.installBrowser = [] { kiv_webview::NativeBrowserHost::install(); };
    previews.browserView = [](std::shared_ptr<kiv_webview::WebViewController> controller,
                              QWidget* parent) -> QWidget* {
        return new kiv_webview::WebView(*kiv_webview::NativeBrowserHost::install(), std::move(controller),
                                        parent);
    };

    rovivod_ai::installMergeLinkDialog();
}
