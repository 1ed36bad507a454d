// The voice reply of the stand-in: POST "/app/get-prompt-response" with the multipart field
// "prompt" answers a short HTML reply that names what was asked.
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

namespace tovik::backend {

void registerVoiceRoutes(Backend& backend) {
    backend.route("POST", "/app/get-prompt-response", [](const BackendRequest& r) {
        QString prompt;
        for (const auto& part : r.parts)
            if (part.name == u"prompt") prompt = QString::fromUtf8(part.data).trimmed();
        if (prompt.isEmpty())
            return BackendResponse::json({{"success", false}, {"message", "Say something first."}});
        const QString reply =
            QStringLiteral("<p>You said: <b>%1</b>. Here is a short spoken answer &amp; a tip.</p>")
                .arg(prompt.toHtmlEscaped());
        return BackendResponse::json({{"success", true}, {"reply", reply.toStdString()}});
    });
}

}  // namespace tovik::backend
