// The agent client against the stand-in: a backend on loopback with the default routes, the
// core HTTP client pointing at it, a signed-in session and the data source and repository.
#pragma once

#include "core/network/api_client.h"
#include "core/user/user_provider.h"
#include "rovivod_ai/src/data/datasources/agent_token_manager.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_remote_data_source.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_static_data_provider.h"
#include "rovivod_ai/src/data/repositories/rovivod_ai_repository_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/loopback_clients.h"

#include <gtest/gtest.h>

namespace tovik::rovivod_ai::testsupport {

using backend::Backend;
using backend::BackendRequest;
using backend::BackendResponse;

// Gives a test a running local backend and a signed-in client stack on top of it. Setup works from
// the bottom up: the backend listens, the HTTP client is pointed at its address, a user is logged
// in, and then the token manager, the data source and the repository are built, each on the one
// before. The login lives in UserProvider, outside the fixture, so it is reset both before and
// after a test. A derived fixture that overrides SetUp or TearDown has to call these as well.
struct AgentServiceFixture : ::testing::Test {
    Backend backend;
    std::shared_ptr<core::ApiClient> client;
    std::shared_ptr<AgentTokenManager> tokens;
    std::shared_ptr<RovivodAiRemoteDataSourceImpl> remote;
    std::shared_ptr<RovivodAiRepositoryImpl> repository;

    void SetUp() override {
        backend::registerDefaultRoutes(backend);
        backend.setTimeScale(0);
        // A result of 0 means the backend could not listen. The assertion then leaves SetUp with
        // the pointers below still null. The base URL is read only after this succeeds.
        ASSERT_NE(backend.listen(), 0);
        client = tovik::test::loopbackClients(backend.baseUrl()).api;
        core::UserProvider::resetForTests();
        core::UserProvider::onLogin(QStringLiteral("refresh-1"), core::UserEntity{},
                                    QStringLiteral("login-1"));
        tokens = std::make_shared<AgentTokenManager>(client,
                                                     [] { return std::optional<QString>("Europe/Paris"); });
        remote = std::make_shared<RovivodAiRemoteDataSourceImpl>(
            client, tokens, std::make_shared<RovivodAiStaticDataProvider>(std::chrono::milliseconds(0)),
            backend.baseUrl().toString());
        repository = std::make_shared<RovivodAiRepositoryImpl>(remote);
    }
    void TearDown() override { core::UserProvider::resetForTests(); }

    QList<BackendRequest> requestsTo(const QString& path) { return backend.requestsTo(path); }
};

// Every update of a reply, until it ends.
inline QList<AgentChatUpdate> collectUpdates(const Stream<AgentChatUpdate>& stream) {
    // Blocks the test while the event loop runs, so the list is complete on return.
    return test::runSync(stream.collect());
}

}  // namespace tovik::rovivod_ai::testsupport
