/*
 * Gives each test a backend of its own and builds the clients on its address, so what runs and
 * history send can be read back from backend. Both clients share one engine. The repositories get
 * the user and the coordinates through callbacks that capture the fixture, so a test can change
 * uid between two calls. SetUp has to listen before it reads the base URL, because the port is
 * known only then.
 */
#pragma once
// The stand-in on loopback with its research service, the real API and download clients over it,
// and the two research repositories, for tests that go over real sockets.
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/razaravev/data/repositories/razaravev_chat_history_repository_impl.h"
#include "features/razaravev/data/repositories/razaravev_run_repository_impl.h"
#include "testing/backend/backend.h"
#include "testing/backend/services/default_routes.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

namespace tovik::razaravev::testsupport {

using backend::Backend;
using backend::BackendRequest;
using backend::BackendResponse;
using backend::StreamScript;

struct ResearchFixture : ::testing::Test {
    Backend backend;
    std::shared_ptr<core::HttpEngine> engine;
    std::shared_ptr<core::ApiClient> client;
    std::shared_ptr<core::DownloadClient> downloads;
    std::optional<QString> uid = QStringLiteral("u-1");
    // Untidy on purpose: the first is trimmed and parsed, the second is no number and is sent as
    // 0.0.
    std::optional<QString> latitude = QStringLiteral("48.85 "), longitude = QStringLiteral("east");
    std::shared_ptr<RAzaravevRunRepositoryImpl> runs;
    std::shared_ptr<RAzaravevChatHistoryRepositoryImpl> history;

    void SetUp() override {
        backend::registerDefaultRoutes(backend);
        // Scripted delays take no time at 0; tests that need them set 1.
        backend.setTimeScale(0);
        ASSERT_NE(backend.listen(), 0);
        core::HttpEngineOptions o;
        o.baseUrl = backend.baseUrl();
        o.defaultHeaders = core::Headers{{"Accept", "application/json"}};
        engine = std::make_shared<core::HttpEngine>(o);
        client = std::make_shared<core::ApiClient>(engine, nullptr);
        downloads = std::make_shared<core::DownloadClient>(engine);
        RAzaravevRunProviders p;
        p.uid = [this] { return uid; };
        p.timezone = [] { return std::optional<QString>(QStringLiteral("Europe/Paris")); };
        p.latitude = [this] { return latitude; };
        p.longitude = [this] { return longitude; };
        runs = std::make_shared<RAzaravevRunRepositoryImpl>(client, downloads, p);
        history = std::make_shared<RAzaravevChatHistoryRepositoryImpl>(client, [this] { return uid; });
    }
    // Lets pending events run while the backend and clients still exist.
    void TearDown() override { test::settle(); }

    int requestsTo(const QString& path) const { return int(backend.requestsTo(path).size()); }
};

}  // namespace tovik::razaravev::testsupport
