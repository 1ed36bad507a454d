// The agent module's composition root and its tool registry: what is registered once, what is
// shared, and the 145 tool names with their aliases.
#include "platform/locator/service_locator.h"
#include "rovivod_ai/agent_tool_injection.h"
#include "rovivod_ai/rovivod_ai_injection.h"
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/browser/browser_tools.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"

#include <QSet>

#include <typeinfo>

using namespace tovik;
using namespace tovik::rovivod_ai;

namespace {

struct ModuleFixture : testsupport::AgentServiceFixture {
    rovivod_ai::test::StoreFixture store;
    void SetUp() override {
        AgentServiceFixture::SetUp();
        // The locator outlives a single test, and registration keeps what it finds, so a leftover
        // entry would decide the next test's result.
        locator().reset();
        locator().registerSingleton<core::AppStore>(store.store);
        locator().registerSingleton<core::IApiClient>(client);
    }
    void TearDown() override {
        // Runs before the base teardown, so the locator lets go of the client and the module's
        // objects before the base fixture cleans up what they talk to.
        locator().reset();
        AgentServiceFixture::TearDown();
    }
};

}  // namespace

TEST_F(ModuleFixture, RegistersOnceAndKeepsTheFirstBaseUrl) {
    registerRovivodAiDependencies({.baseUrl = backend.baseUrl().toString()});
    EXPECT_TRUE(locator().isRegistered<AgentTokenManager>());  // the registered client is used
    const auto repository = locator().get<RovivodAiRepository>();
    // If this second call replaced anything, the lookup below would give another repository and
    // the page request would go to a host that cannot resolve.
    registerRovivodAiDependencies({.baseUrl = QStringLiteral("https://elsewhere.invalid")});
    EXPECT_EQ(locator().get<RovivodAiRepository>(), repository);

    tovik::test::runSync(locator().get<GetAgentsUseCase>()->getPage());
    EXPECT_FALSE(requestsTo("/api/agent/agents").isEmpty());  // still the first base URL
}

TEST_F(ModuleFixture, BlocsAndPanelsAreNewPerLookupOverSharedServices) {
    registerRovivodAiDependencies({.baseUrl = backend.baseUrl().toString()});
    const auto a = locator().get<RovivodAiBloc>();
    const auto b = locator().get<RovivodAiBloc>();
    EXPECT_NE(a, b);
    EXPECT_EQ(locator().get<AgentToolRegistry>(), locator().get<AgentToolRegistry>());
    EXPECT_EQ(locator().get<BrowserSessionManager>(), locator().get<BrowserSessionManager>());
    EXPECT_EQ(locator().get<RespondToToolRequest>(), locator().get<RespondToToolRequest>());
    // Both results are still held while they are compared, so two instances cannot show the same
    // address by reuse.
    EXPECT_NE(locator().get<ScheduleAgentDetailsCubit>(), locator().get<ScheduleAgentDetailsCubit>());
    EXPECT_NE(locator().get<BrowserPanelCubit>(), locator().get<BrowserPanelCubit>());
    EXPECT_TRUE(std::holds_alternative<ScheduleAgentDetailsIdle>(
        locator().get<ScheduleAgentDetailsCubit>()->state()));
    // The two blocs are separate instances, so each needs its own close before the fixture goes
    // down.
    tovik::test::runSync(a->close());
    tovik::test::runSync(b->close());
}

TEST_F(ModuleFixture, WithoutAnApiClientTheModuleRunsOffline) {
    // Drops the client that SetUp registered; only the store is put back, which leaves
    // registration without an IApiClient.
    locator().reset();
    locator().registerSingleton<core::AppStore>(store.store);
    registerRovivodAiDependencies({.baseUrl = backend.baseUrl().toString()});
    EXPECT_FALSE(locator().isRegistered<AgentTokenManager>());
    // The result itself does not matter here. The call has to finish without a client, and the
    // next check shows that no request went out.
    const AgentsPageResult page = tovik::test::runSync(locator().get<GetAgentsUseCase>()->getPage());
    EXPECT_TRUE(requestsTo("/api/agent/agents").isEmpty());
    (void)page;
}

TEST_F(ModuleFixture, APlainHttpServiceElsewhereIsNeverCalled) {
    // The loopback stand-in reached through a name that is not loopback's: refused, nothing sent.
    QString url = backend.baseUrl().toString();
    url.replace(QStringLiteral("127.0.0.1"), QStringLiteral("tovik-agent.invalid"));
    registerRovivodAiDependencies({.baseUrl = url});
    tovik::test::runSync(locator().get<GetAgentsUseCase>()->getPage());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST(AgentBaseUrlTest, HttpsOrLoopback) {
    // The scheme is matched without regard to case. https passes with a remote host, http needs
    // localhost, ::1 or a 127.x.x.x address. The host is compared as a whole, so a name that
    // merely starts with localhost is refused, and so is a URL with no scheme.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://agent.tovik.app", true},
        {"HTTPS://agent.tovik.app/", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:9000", true},
        {"http://[::1]:9000", true},
        {"http://127.8.9.10", true},
        {"http://agent.tovik.app", false},
        {"http://192.168.1.2:8080", false},
        {"ftp://agent.tovik.app", false},
        {"agent.tovik.app", false},
        {"", false},
        {"http://localhost.evil.example", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(acceptableAgentBaseUrl(url), ok) << url;
}

TEST_F(ModuleFixture, TheRegistryHoldsEveryNameOnceWithItsAliases) {
    registerRovivodAiDependencies({.baseUrl = backend.baseUrl().toString()});
    const auto registry = locator().get<AgentToolRegistry>();
    const QStringList names = registry->names();
    EXPECT_EQ(names.size(), 145);
    // A duplicate would leave the list at 145 but shrink the set. The four group sizes below add
    // up to the same number: 25 + 17 + 50 + 53.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 145);
    EXPECT_EQ(systemToolNames().size(), 25);
    EXPECT_EQ(processToolNames().size(), 17);
    EXPECT_EQ(browserToolNames().size(), 50);
    EXPECT_EQ(fileToolNames().size(), 53);
    // In the order of the lists: system, process, browser, file.
    EXPECT_EQ(names.mid(0, 25), systemToolNames());
    // Browser names start after the 25 system and 17 process names, at index 42, and run through
    // index 91; the file names follow from 92.
    EXPECT_EQ(names.mid(42, 50), browserToolNames());
    for (const QString& name : names) {
        ASSERT_NE(registry->lookup(name), nullptr) << name.toStdString();
        EXPECT_EQ(registry->lookup(name)->name(), name);
    }
    const std::vector<std::pair<const char*, const char*>> aliases = {
        {"read_file_lines", "read_file_range"},
        {"grep_files", "regex_search_files"},
        {"rename_file", "move_file"},
        {"copy_directory", "copy_file"},
        {"make_directory", "create_directory"},
        {"zip_files", "create_archive"},
        {"compress_archive", "create_archive"},
        {"unzip", "extract_archive"},
        {"untar", "extract_archive"},
        {"folder_tree", "directory_tree"},
        {"launch_url", "open_url"},
        {"open_external_browser", "open_url"},
        {"open_in_browser", "open_url"},
    };
    // The process tools share one runtime: a task made by one is seen by another.
    const AgentToolResult made = tovik::test::runSync(
        registry->lookup("create_task")->execute(Json{{"instruction", "Later"}, {"name", "Later"}}));
    // Has to hold before task_id is read from the result's data and passed to get_task_status.
    ASSERT_TRUE(made.success) << made.message.toStdString();
    // The system tools are the real ones, not holders that answer "not available".
    const AgentToolResult now =
        tovik::test::runSync(registry->lookup("get_current_time")->execute(Json::object()));
    EXPECT_TRUE(now.success) << now.message.toStdString();
    const AgentToolResult status = tovik::test::runSync(
        registry->lookup("get_task_status")->execute(Json{{"task_id", made.data["task_id"]}}));
    EXPECT_TRUE(status.success) << status.message.toStdString();
    for (const auto& [alias, primary] : aliases) {
        const auto a = registry->lookup(alias);
        const auto p = registry->lookup(primary);
        ASSERT_TRUE(a && p) << alias;
        // Dereferencing makes typeid report the concrete class behind the pointer, so an alias
        // must be built from the same tool class as its primary, not merely share the base type.
        EXPECT_EQ(typeid(*a), typeid(*p)) << alias;
        EXPECT_NE(a, p) << alias;  // a second instance
    }
}

TEST(BrowserToolsTest, AnswerNotAvailableAndRegisterTwiceInPlace) {
    AgentToolRegistry registry;
    const auto driver = BrowserDriverFactory::create(std::make_shared<BrowserSecurityPolicy>(), nullptr);
    registerBrowserTools(registry, driver);
    // Registering a name again replaces its entry, so the size below stays 50 instead of growing
    // to 100.
    registerBrowserTools(registry, driver);
    EXPECT_EQ(registry.size(), 50);
    for (const QString& name : registry.names()) EXPECT_TRUE(name.startsWith("browser_"));
    const auto tool = registry.lookup("browser_open");
    EXPECT_FALSE(tool->requiresApproval());
    // A failing driver call comes back as an ordinary result, not as an exception. The message
    // joins the tool name, "failed:" and the error text.
    const AgentToolResult result = tovik::test::runSync(tool->execute(Json{{"url", "https://example.com"}}));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "browser_open failed: Bad state: The in-app browser is not available.");
    // begin() needs at least one entry, so a failed result must carry data, with the error under
    // this key.
    EXPECT_EQ(result.data.begin().key(), "error");
}
