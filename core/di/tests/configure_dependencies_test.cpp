/*
 * Runs the real registration against the process-wide locator and inspects what can be resolved
 * from it. Since locator and session state outlive a single test, the fixture clears both before
 * and after each one. Network work stays on loopback: a plain listener receives the connectivity
 * probe, and TokenApi plays a server that refreshes a token. The token tests follow one value from
 * AppStore through the engine's request header and back into the store or the session.
 */
#include "core/di/configure_dependencies.h"
#include "core/config/general_cubit.h"
#include "core/connectivity/internet_connection_service.h"
#include "core/di/app_bloc_observer.h"
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/network/http_engine.h"
#include "core/permissions/app_permissions.h"
#include "core/security/keychain.h"
#include "core/services/file_download_service.h"
#include "core/services/share_link_service.h"
#include "core/speech/prompt_speech_cubit.h"
#include "core/speech/speech_input.h"
#include "core/storage/app_store.h"
#include "core/storage/bootstrap_storage.h"
#include "core/storage/store_keys.h"
#include "core/theme/theme_cubit.h"
#include "core/theme/theme_preferences.h"
#include "core/user/user_provider.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace tovik;
using namespace tovik::core;

namespace {

class ConfigureDependencies : public ::testing::Test {
  protected:
    // The locator must be empty here, because registering a type a second time throws and would
    // break each test after the first.
    void SetUp() override {
        locator().reset();
        UserProvider::resetForTests();
        // The connectivity probe knocks on a loopback listener of this test only.
        ASSERT_TRUE(_resolver.listen(QHostAddress::LocalHost));
        // Has to follow listen(), which picks the port, and to come before
        // InternetConnectionService is first resolved, when its probe starts.
        qputenv("TOVIK_PROBE_RESOLVERS", "127.0.0.1");
        qputenv("TOVIK_PROBE_PORT", QByteArray::number(_resolver.serverPort()));
        qputenv("TOVIK_PROBE_HOSTS", "localhost");
    }
    // Runs before `_resolver` is destroyed, so the registrations are dropped while the listener
    // still exists.
    void TearDown() override {
        locator().reset();
        UserProvider::resetForTests();
    }
    QTcpServer _resolver;
};

TEST_F(ConfigureDependencies, RegistersTheCoreThenRunsTheRegistrarsInOrder) {
    QStringList order;
    // The registrars run inside this call, which is why they may capture the local list by
    // reference.
    configureDependencies("http://127.0.0.1:1/",
                          {[&] { order << "coin"; }, [&] { order << "coins"; },
                           [&] {
                               order << "drive";
                               // A registrar sees the core services already registered.
                               EXPECT_TRUE(locator().isRegistered<IApiClient>());
                           }},
                          []() -> QCoro::Task<void> { co_return; });
    EXPECT_EQ(order, QStringList({"coin", "coins", "drive"}));
    EXPECT_TRUE(locator().isRegistered<HttpEngine>());
    EXPECT_TRUE(locator().isRegistered<IApiClient>());
    EXPECT_TRUE(locator().isRegistered<IDownloadClient>());
    EXPECT_TRUE(locator().isRegistered<FileDownloadService>());
    EXPECT_TRUE(locator().isRegistered<IThemePreferences>());
    EXPECT_TRUE(locator().isRegistered<ThemeCubit>());
    EXPECT_TRUE(locator().isRegistered<GeneralCubit>());
    EXPECT_TRUE(locator().isRegistered<InternetConnectionService>());
    EXPECT_TRUE(locator().isRegistered<AppPermissionService>());
    EXPECT_TRUE(locator().isRegistered<ShareLinkService>());
    EXPECT_TRUE(locator().isRegistered<SpeechInput>());
    EXPECT_TRUE(locator().isRegistered<PromptSpeechCubit>());
    EXPECT_TRUE(std::dynamic_pointer_cast<AppBlocObserver>(blocObserver()) != nullptr);

    // The engine is made at first use, with the base URL and the JSON headers.
    auto engine = locator().get<HttpEngine>();
    EXPECT_EQ(engine->options().baseUrl, QUrl("http://127.0.0.1:1/"));
    EXPECT_EQ(engine->options().connectTimeout, std::chrono::seconds(59));
    EXPECT_EQ(engine->options().defaultHeaders.value("Accept"), QByteArray("application/json"));
    // A second request gives the same engine, which shows that the factory ran once.
    EXPECT_EQ(locator().get<HttpEngine>(), engine);

    // Two requests to a factory registration give two cubits, while SpeechInput stays a single
    // object.
    auto first = locator().get<PromptSpeechCubit>();
    auto second = locator().get<PromptSpeechCubit>();
    EXPECT_NE(first, second);
    EXPECT_EQ(locator().get<SpeechInput>(), locator().get<SpeechInput>());
    test::runSync(first->close());
    test::runSync(second->close());

    // Connectivity starts its first probe on resolution, without being awaited.
    int accepted = 0;
    // Connected before the service is resolved, so that the first knock cannot be missed.
    QObject::connect(&_resolver, &QTcpServer::newConnection, [&] { ++accepted; });
    auto connectivity = locator().get<InternetConnectionService>();
    // Still the starting value: the flag is online until a probe says otherwise.
    EXPECT_TRUE(connectivity->isConnected());
    ASSERT_TRUE(test::spinUntil([&] { return accepted >= 1; }));

    // HttpEngine is the first type to be registered, so the second call throws there, before it
    // would reach the registrars.
    EXPECT_THROW(configureDependencies("http://127.0.0.1:1/", {}, {}), std::logic_error);
}

TEST_F(ConfigureDependencies, EmptyRegistrarListRegistersTheCoreAlone) {
    configureDependencies("http://127.0.0.1:1/", {}, {});
    EXPECT_TRUE(locator().isRegistered<PromptSpeechCubit>());
}

// Needs no configureDependencies: storedToken depends on AppStore alone, which bootstrapStorage
// registers. The second read of "auth_token" shows that nothing is cached between calls.
TEST_F(ConfigureDependencies, StoredTokensComeFromMemoryAndEmptyCountsAsNone) {
    EXPECT_EQ(storedToken("auth_token"), std::nullopt);  // no AppStore
    QTemporaryDir dir;
    test::runSync(bootstrapStorage({dir.path(), std::make_shared<InMemoryKeychain>()}));
    auto store = locator().get<AppStore>();
    test::runSync(store->set(StoreKeys::authToken(), QString()));
    test::runSync(store->set(StoreKeys::refreshToken(), QStringLiteral("r-1")));
    EXPECT_EQ(storedToken("auth_token"), std::nullopt);
    EXPECT_EQ(storedToken("refreshToken"), QStringLiteral("r-1"));
    test::runSync(store->set(StoreKeys::authToken(), QStringLiteral("a-1")));
    EXPECT_EQ(storedToken("auth_token"), QStringLiteral("a-1"));
    EXPECT_EQ(storedToken("user_data"), std::nullopt);  // not a token key
}

// A loopback API that records each request's head and hands out a refreshed token once.
class TokenApi : public QTcpServer {
  public:
    QList<QByteArray> heads;
    TokenApi() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, hence the loop.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Each read counts as one whole request, so the requests have to be short
                    // enough to arrive in one piece.
                    const QByteArray request = s->readAll();
                    heads << request.left(request.indexOf("\r\n\r\n"));
                    // The head was appended just above, so a size of 1 means this is the first
                    // request.
                    const QByteArray body =
                        heads.size() == 1 ? R"({"message":"Access token refreshed","access_token":"new-1"})"
                                          : R"({"ok":true})";
                    s->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, so the answer is not cut
                    // off.
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so base() is meaningful only after this call.
        listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
};

// Trace: "me" goes out without a token, the answer carries "new-1", saveToken finds no AppStore
// and sets the session alone, and the repeated "me" carries "Bearer new-1" and gets {"ok":true}.
TEST_F(ConfigureDependencies, TheEngineAdoptsARefreshedTokenEvenWithoutAppStore) {
    TokenApi api;
    configureDependencies(api.base(), {}, {});
    HttpRequest request;
    request.path = "me";
    const HttpResponse answer = test::runSync(locator().get<HttpEngine>()->fetch(request));
    EXPECT_EQ(answer.data.value("ok", false), true);  // the request was repeated with the new token
    ASSERT_EQ(api.heads.size(), 2);
    EXPECT_FALSE(api.heads[0].toLower().contains("authorization:"));  // no stored token: no header
    EXPECT_TRUE(api.heads[1].contains("Bearer new-1"));
    EXPECT_EQ(UserProvider::authToken(), QStringLiteral("new-1"));  // the session took it, store or not
}

// Storage starts before the registrations, the order the application uses. An empty token in the
// store has to behave like a missing one, so the first request carries no header at all.
TEST_F(ConfigureDependencies, AnEmptyStoredTokenSendsNoAuthorization) {
    TokenApi api;
    QTemporaryDir dir;
    test::runSync(bootstrapStorage({dir.path(), std::make_shared<InMemoryKeychain>()}));
    test::runSync(locator().get<AppStore>()->set(StoreKeys::authToken(), QString()));
    configureDependencies(api.base(), {}, {});
    HttpRequest request;
    request.path = "me";
    test::runSync(locator().get<HttpEngine>()->fetch(request));
    // Guards the index below; only the first request matters here, whatever number followed.
    ASSERT_GE(api.heads.size(), 1);
    EXPECT_FALSE(api.heads[0].toLower().contains("authorization:"));
    // The refreshed token replaced the empty one in the store, through the engine's saveToken
    // function.
    EXPECT_EQ(locator().get<AppStore>()->peek(StoreKeys::authToken()),
              QStringLiteral("new-1"));  // saved first
}

}  // namespace
