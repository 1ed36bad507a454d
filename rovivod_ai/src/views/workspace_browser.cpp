/*
 * Assembles the application's browser bundle: the panel state holder and the session manager come
 * from the service locator, and two callbacks create the native view and record its surface
 * metrics.
 */
#include "rovivod_ai/src/views/workspace_browser.h"

#include "kiv_webview/src/webview_manager.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/widgets/chat/web_preview/web_preview_makers.h"

namespace tovik::rovivod_ai {

AgentWorkspaceBrowser appWorkspaceBrowser() {
    chat::installAgentBrowser();
    AgentWorkspaceBrowser b;
    b.cubit = locator().get<BrowserPanelCubit>();
    b.environment.sessions = locator().get<BrowserSessionManager>();
    b.environment.makeWebView = [](std::shared_ptr<kiv_webview::WebViewController> c,
                                   QWidget* parent) -> QWidget* {
        // The callback owns its share of the controller, so it moves it on to the view maker.
        return chat::makeAgentBrowserView(std::move(c), parent);
    };
    b.environment.recordSurfaceMetrics = [](QSizeF size, double ratio) {
        kiv_webview::WebviewManager::instance().recordSurfaceMetrics(size, ratio);
    };
    return b;
}

}  // namespace tovik::rovivod_ai
