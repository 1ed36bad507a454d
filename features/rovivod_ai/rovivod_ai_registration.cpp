#include "features/rovivod_ai/rovivod_ai_registration.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/storage/app_store.h"
#include "core/theme/theme_scope.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/data/datasources/agent_token_manager.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_remote_data_source.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_static_data_provider.h"
#include "rovivod_ai/src/data/desktop/xdg_desktop_launcher.h"
#include "rovivod_ai/src/data/documents/qt_pdf_text_reader.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/data/repositories/rovivod_ai_repository_impl.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/src/views/agent_chat_frame.h"

namespace tovik::rovivod_ai {

namespace {

std::shared_ptr<RovivodAiBloc> makeBloc() {
    ServiceLocator& l = locator();
    auto client = l.get<core::IApiClient>();
    auto store = l.get<core::AppStore>();
    auto tokens = std::make_shared<AgentTokenManager>(client);
    auto remote = std::make_shared<RovivodAiRemoteDataSourceImpl>(
        client, tokens, std::make_shared<RovivodAiStaticDataProvider>(), core::EnvConfig::rovivodAiBaseUrl());
    auto repository = std::make_shared<RovivodAiRepositoryImpl>(remote);
    auto reads = std::make_shared<AppFolderReadGrantStore>(store);
    auto writes = std::make_shared<AppFolderWriteGrantStore>(store);
    auto index = std::make_shared<JsonDirectoryFileIndex>(std::make_shared<AppIndexExclusionStore>(store),
                                                          JsonDirectoryFileIndex::defaultIndexFile());
    auto registry = std::make_shared<AgentToolRegistry>();
    FileToolServices services;
    services.reads = reads;
    services.writes = writes;
    services.pdf = std::make_shared<QtPdfTextReader>();
    services.sheets = std::make_shared<XlsxSpreadsheetReader>();
    services.launcher = std::make_shared<XdgDesktopLauncher>();
    services.index = index;
    registerFileTools(*registry, services);
    auto browser = std::make_shared<BrowserSessionManager>();
    RovivodAiBlocDependencies deps = RovivodAiBlocDependencies::overRepository(repository);
    deps.respondToToolRequest = std::make_shared<RespondToToolRequest>(repository, registry, browser);
    deps.tools = registry;
    deps.readGrants = reads;
    deps.writeGrants = writes;
    deps.driveGrants = std::make_shared<AppDriveListGrantStore>(store);
    deps.fileIndex = index;
    deps.folderScope = std::make_shared<NoopMacosFolderScope>();
    deps.browser = browser;
    return std::make_shared<RovivodAiBloc>(std::move(deps));
}

}  // namespace

void registerRovivodAiDependencies() {
    ServiceLocator& l = locator();
    if (!l.isRegistered<RovivodAiBloc>()) l.registerLazySingleton<RovivodAiBloc>(makeBloc);
    routes::registerRoutePage(QStringLiteral("/rovivod-ai"), [](const RouteState&) -> QWidget* {
        return new AgentChatFrame(locator().get<RovivodAiBloc>());
    });
}

}  // namespace tovik::rovivod_ai
