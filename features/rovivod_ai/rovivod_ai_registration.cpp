#include "features/rovivod_ai/rovivod_ai_registration.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/routes/feature_routes.h"
#include "features/rovivod_ai/data/merge_agent_connector_catalog.h"
#include "features/rovivod_ai/widgets/connect_app_flow.h"
#include "features/rovivod_ai/widgets/merge_link_opener.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/rovivod_ai_injection.h"
#include "rovivod_ai/src/views/workspace_browser.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"
#include "rovivod_ai/src/widgets/chat/web_preview/web_preview_makers.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tovik::rovivod_ai {
void registerRovivodAiFeature() {
    registerRovivodAiDependencies();
    // Each opening of the page gets a workspace state holder of its own.
    routes::registerRoutePage(QStringLiteral("/rovivod-ai"), [](const RouteState&) -> QWidget* {
        // The page covers the whole window; the roster's back button leads back to where it was opened.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("rovivod-ai-page"));
        auto* column = ui::vbox(page, 0);
        OperatorWorkspaceView::Options options;
        QPointer<QWidget> guard(page);
        options.onBack = [guard] {
            if (guard) ui::popRoute(guard);
        };
        options.browser = appWorkspaceBrowser();
        // One opener for the settings and the replies: one sign-in link at a time.
        const ConnectorLinkOpener opener = mergeLinkOpener([guard]() -> QWidget* { return guard; });
        const auto api = locator().get<core::IApiClient>();
        options.catalog = MergeAgentConnectorCatalog::fromApiClient(api, opener);
        options.connectApp = connectAppFlow(
            opener, connectAppPluginsOver(std::make_shared<PluginCatalogRepositoryImpl>(api)), guard);
        column->addWidget(new OperatorWorkspaceView(locator().get<RovivodAiBloc>(), std::move(options)), 1);
        return page;
    });
    routes::registerRoutePage(QString::fromLatin1(chat::AgentHtmlPreviewPage::kRoute),
                              &chat::makeHtmlPreviewPage);
}

}  // namespace tovik::rovivod_ai
