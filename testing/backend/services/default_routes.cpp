#include "testing/backend/services/default_routes.h"

namespace tovik::backend {

void registerDefaultRoutes(Backend& backend) {
    registerHealthRoutes(backend);
    registerAnswerRoutes(backend);
    const AccountDirectory accounts = registerAuthRoutes(backend);
    registerAgentRoutes(backend);
    registerHistoryRoutes(backend);
    registerVoiceRoutes(backend);
    registerStockRoutes(backend);
    registerSpaceRoutes(backend, accounts);
}

}  // namespace tovik::backend
