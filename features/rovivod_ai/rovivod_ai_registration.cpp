#include "features/rovivod_ai/rovivod_ai_registration.h"

#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "features/rovivod_ai/data/merge_link_dialog.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/rovivod_ai_injection.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/views/operator_workspace_view.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tovik::rovivod_ai {
namespace {

// An app a reply asks for counts as connected only when the service lists it so after the sign-in.
std::function<QCoro::Task<bool>(AgentConnectApp)> connectAppFlow(std::shared_ptr<AgentConnectorCatalog> catalog,
                                                                  QPointer<QWidget> page) {
    return [catalog, page](AgentConnectApp app) -> QCoro::Task<bool> {
        const QString id = app.id.trimmed();
        if (id.isEmpty() || id == QLatin1String("bitbucket_server")) co_return false;
        QString failure;
        try {
            auto connecting = catalog->connect(id);
            co_await connecting;
            auto loading = catalog->load();
            const QList<AgentConnector> list = co_await loading;
            for (const AgentConnector& c : list)
                if (c.id == id) co_return c.connected;
            co_return false;
        } catch (const core::Failure& f) {
            failure = f.message();
        } catch (...) {
            failure = QStringLiteral("Could not connect ") + (app.name.isEmpty() ? id : app.name) + u'.';
        }
        if (page && !failure.trimmed().isEmpty()) ui::TovikSnackBar::showError(page, failure);
        co_return false;
    };
}

}  // namespace

void registerRovivodAiFeature() {
    registerRovivodAiDependencies();
    // Each opening of the page gets a workspace state holder of its own.
    routes::registerRoutePage(QStringLiteral("/rovivod-ai"), [](const RouteState&) -> QWidget* {
        // The page covers the whole window; the roster's back button leads back to where it was opened.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("rovivod-ai-page"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        OperatorWorkspaceView::Options options;
        QPointer<QWidget> guard(page);
        options.onBack = [guard] {
            if (guard) ui::popRoute(guard);
        };
        options.browser = appChatFrameBrowser();
        options.catalog = MergeAgentConnectorCatalog::fromApiClient(
            locator().get<core::IApiClient>(), mergeLinkOpener([guard]() -> QWidget* { return guard; }));
        options.connectApp = connectAppFlow(options.catalog, guard);
        column->addWidget(new OperatorWorkspaceView(locator().get<RovivodAiBloc>(), std::move(options)), 1);
        return page;
    });
    routes::registerRoutePage(QString::fromLatin1(chat::AgentHtmlPreviewPage::kRoute),
                              &chat::AgentHtmlPreviewPage::fromRoute);
}

}  // namespace tovik::rovivod_ai
