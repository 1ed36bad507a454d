#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"

namespace tovik::backend {

void registerHealthRoutes(Backend& backend) {
    backend.route("GET", "/health", [](const BackendRequest&) {
        return BackendResponse::json({{"ok", true}});
    });

    // A short event stream written over time, to see streaming work end to end:
    // "count" events (default 5, at most 100) "intervalMs" apart (default 300), then "done".
    backend.route("GET", "/demo/events", [](const BackendRequest& request) {
        const int count = std::clamp(request.query("count").value_or("5").toInt(), 0, 100);
        const int interval = std::clamp(request.query("intervalMs").value_or("300").toInt(), 0, 10000);
        StreamScript script;
        for (int i = 1; i <= count; ++i) {
            if (i > 1) script.delay(interval);
            script.jsonEvent("message",
                             nlohmann::ordered_json{{"n", i}, {"text", "event " + std::to_string(i)}},
                             QString::number(i));
        }
        script.event("done", QString());
        return BackendResponse::events(std::move(script));
    });
}

}  // namespace tovik::backend
