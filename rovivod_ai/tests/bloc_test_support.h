// What the tests of the agent's frame and runs build the state holder from: the service's
// repository, their tool registry and browser sessions, the grants in an app store, and no file
// index, folder scope or connectivity; and a fixture for the state holder's own tests.
#pragma once

#include "core/storage/app_store.h"
#include "platform/json/json.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/usecases/respond_to_tool_request.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "rovivod_ai/tests/local_test_support.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/state_recorder.h"

#include <functional>
#include <memory>
#include <optional>

namespace tovik::rovivod_ai::testsupport {

// An index that reports one file for every granted folder at once and keeps nothing.
class NoFileIndex final : public DirectoryFileIndex {
  public:
    QCoro::Task<void> indexGrantedFolder(QString, bool, OnRecorded onRecorded) override {
        if (onRecorded) onRecorded(1);
        co_return;
    }
    void pause() override {}
    void resume() override {}
    void cancel() override {}
};

// The dependencies over `repository` with the tools of `registry`, answered through `browser`, and
// the read, write and drive grants of `store`; a test sets what it needs besides (timers, clock).
inline RovivodAiBlocDependencies agentBlocDependencies(std::shared_ptr<RovivodAiRepository> repository,
                                                       std::shared_ptr<AgentToolRegistry> registry,
                                                       std::shared_ptr<BrowserSessionManager> browser,
                                                       const std::shared_ptr<core::AppStore>& store) {
    RovivodAiBlocDependencies deps = RovivodAiBlocDependencies::overRepository(repository);
    deps.respondToToolRequest = std::make_shared<RespondToToolRequest>(repository, registry, browser);
    deps.tools = registry;
    deps.readGrants = std::make_shared<AppFolderReadGrantStore>(store);
    deps.writeGrants = std::make_shared<AppFolderWriteGrantStore>(store);
    deps.driveGrants = std::make_shared<AppDriveListGrantStore>(store);
    deps.fileIndex = std::make_shared<NoFileIndex>();
    deps.folderScope = std::make_shared<NoopMacosFolderScope>();
    deps.browser = std::move(browser);
    deps.connectivity = [] { return nullptr; };
    return deps;
}

// The agent's permission card that waits for the person, if any.
inline std::optional<AgentPermissionRequest> pendingCardOf(const RovivodAiLoaded& s, const QString& agent) {
    for (const ChatMessage& m : s.agentConversations.value(agent))
        if (m.permissionRequest && m.permissionRequest->decision == PermissionDecision::pending)
            return m.permissionRequest;
    return std::nullopt;
}

// The state holder over the stand-in's service, made by the test's SetUp and closed after each
// test, and what its tests read of it.
struct AgentBlocFixture : AgentServiceFixture {
    rovivod_ai::test::StoreFixture stores;
    std::unique_ptr<RovivodAiBloc> bloc;

    void TearDown() override {
        if (bloc) tovik::test::runSync(bloc->close());
        bloc.reset();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }

    const RovivodAiLoaded& loaded() const { return std::get<RovivodAiLoaded>(bloc->state()); }
    // Starts the state holder and waits for its loaded workspace.
    void loadWorkspace() {
        bloc->add(RovivodAiInitialized());
        ASSERT_TRUE(tovik::test::waitForState(
            *bloc, [](const RovivodAiState& s) { return std::holds_alternative<RovivodAiLoaded>(s); }));
    }
    bool waitLoaded(const std::function<bool(const RovivodAiLoaded&)>& pred) {
        return tovik::test::waitForState(*bloc, [&](const RovivodAiState& s) {
            const RovivodAiLoaded* l = std::get_if<RovivodAiLoaded>(&s);
            return l && pred(*l);
        });
    }
    // The bodies of the tool results the service heard, in order.
    QStringList toolResults() {
        QStringList bodies;
        for (const auto& r : backend.requests())
            if (r.path.endsWith(QLatin1String("/tool-result")))
                bodies.append(QString::fromStdString(json::dump(*r.json)));
        return bodies;
    }
};

}  // namespace tovik::rovivod_ai::testsupport
