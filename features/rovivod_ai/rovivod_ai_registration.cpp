#include "features/rovivod_ai/rovivod_ai_registration.h"

#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/rovivod_ai_injection.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"
#include "rovivod_ai/src/widgets/chat/web_preview/agent_html_preview_page.h"

namespace tovik::rovivod_ai {

void registerRovivodAiFeature() {
    registerRovivodAiDependencies();
    // Each opening of the page gets a workspace state holder of its own.
    routes::registerRoutePage(QStringLiteral("/rovivod-ai"), [](const RouteState&) -> QWidget* {
        return new AgentChatFrame(locator().get<RovivodAiBloc>());
    });
    routes::registerRoutePage(QString::fromLatin1(chat::AgentHtmlPreviewPage::kRoute),
                              &chat::AgentHtmlPreviewPage::fromRoute);
}

}  // namespace tovik::rovivod_ai
