#include "features/rovivod_ai/rovivod_ai_registration.h"

#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/rovivod_ai_injection.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"

#include <QVBoxLayout>

namespace tovik::rovivod_ai {

void registerRovivodAiFeature() {
    registerRovivodAiDependencies();
    // Each opening of the page gets a workspace state holder of its own.
    routes::registerRoutePage(QStringLiteral("/rovivod-ai"), [](const RouteState&) -> QWidget* {
        // The page covers the whole window: its bar's back button leads back to where it was opened.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("rovivod-ai-page"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(
            new ui::TovikAppBar(ui::TovikAppBar::Options{.title = QStringLiteral("Rovivod AI")}));
        column->addWidget(new AgentChatFrame(locator().get<RovivodAiBloc>(), appChatFrameBrowser()), 1);
        return page;
    });
    routes::registerRoutePage(QString::fromLatin1(chat::AgentHtmlPreviewPage::kRoute),
                              &chat::AgentHtmlPreviewPage::fromRoute);
}

}  // namespace tovik::rovivod_ai
