#pragma once
// The stand-in that a photo assistant's tests talk to: its photo routes with the media their
// replies point at, listening on 127.0.0.1.
#include "core/network/api_client.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/loopback_clients.h"

#include <memory>

namespace tovik::assistant_kit {

// The API client on `server` once it listens with those routes; null when it could not listen.
inline std::shared_ptr<core::ApiClient> photoStandIn(backend::Backend& server) {
    backend::registerPhotoRoutes(server);
    backend::registerAnswerMediaRoutes(server);
    if (server.listen() == 0) return nullptr;
    return test::loopbackClients(server.baseUrl()).api;
}

}  // namespace tovik::assistant_kit
