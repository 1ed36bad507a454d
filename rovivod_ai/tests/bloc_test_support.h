// What the tests of the agent's frame and runs build the state holder from: the service's
// repository, their tool registry and browser sessions, the grants in an app store, and no file
// index, folder scope or connectivity.
#pragma once

#include "core/storage/app_store.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"
#include "rovivod_ai/src/domain/grants/macos_folder_scope.h"
#include "rovivod_ai/src/domain/index/directory_file_index.h"
#include "rovivod_ai/src/domain/tools/agent_tool_registry.h"
#include "rovivod_ai/src/domain/usecases/respond_to_tool_request.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"

#include <memory>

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

}  // namespace tovik::rovivod_ai::testsupport
