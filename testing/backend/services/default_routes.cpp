#include "testing/backend/services/default_routes.h"

namespace tovik::backend {

void registerDefaultRoutes(Backend& backend) {
    registerHealthRoutes(backend);
    registerAnswerRoutes(backend);
    registerAuthRoutes(backend);
    registerAgentRoutes(backend);
    registerHistoryRoutes(backend);
    registerVoiceRoutes(backend);
    registerStockRoutes(backend);
}

}  // namespace tovik::backend
