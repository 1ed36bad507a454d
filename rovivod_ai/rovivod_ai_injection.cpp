/*
 * Registers recipes in the service locator rather than finished objects: each lambda looks up its
 * own dependencies when it runs, so no store or service is built before it is asked for. Control
 * enters through registerRovivodAiDependencies, which picks the API client and base URL once and
 * hands them to the remote data source. Grant stores, file index and browser sessions are single
 * instances, so the bloc, the tools and the sign-out work on the same ones. Two session listeners
 * outlive the call: one moves the bookmarks to the current account's space, the other revokes
 * grants and closes tabs.
 */
#include "rovivod_ai/rovivod_ai_injection.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/storage/app_store.h"
#include "core/user/user_provider.h"
#include "kiv_webview/src/cef_runtime_manager.h"
#include "platform/async/error_text.h"
#include "platform/locator/service_locator.h"
#include "rovivod_ai/agent_tool_injection.h"
#include "rovivod_ai/src/data/datasources/agent_token_manager.h"
#include "rovivod_ai/src/data/datasources/browser/cef_browser_driver.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_remote_data_source.h"
#include "rovivod_ai/src/data/datasources/rovivod_ai_static_data_provider.h"
#include "rovivod_ai/src/data/desktop/xdg_desktop_launcher.h"
#include "rovivod_ai/src/data/documents/qt_pdf_text_reader.h"
#include "rovivod_ai/src/data/documents/qt_thumbnailer.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_reader.h"
#include "rovivod_ai/src/data/documents/xlsx_spreadsheet_writer.h"
#include "rovivod_ai/src/data/grants/app_folder_grant_store.h"
#include "rovivod_ai/src/data/grants/app_macos_folder_scope.h"
#include "rovivod_ai/src/data/grants/method_channel_macos_folder_scope_bridge.h"
#include "rovivod_ai/src/data/index/app_index_exclusion_store.h"
#include "rovivod_ai/src/data/index/json_directory_file_index.h"
#include "rovivod_ai/src/data/repositories/rovivod_ai_repository_impl.h"
#include "rovivod_ai/src/data/system/qt_desktop_sources.h"
#include "rovivod_ai/src/domain/browser/browser_bookmark_store.h"
#include "rovivod_ai/src/domain/browser/browser_service.h"
#include "rovivod_ai/src/domain/grants/granted_access.h"
#include "rovivod_ai/src/domain/grants/profile_folders.h"
#include "rovivod_ai/src/domain/tools/file/file_tool_registration.h"
#include "rovivod_ai/src/presentation/bloc/rovivod_ai_bloc.h"
#include "rovivod_ai/src/presentation/cubit/browser_panel_cubit.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHostAddress>
#include <QUrl>

namespace tovik::rovivod_ai {

namespace {
// The agent browser's copies go to the system clipboard.
QCoro::Task<std::optional<QString>> writeBrowserClipboard(std::shared_ptr<ClipboardTextSource> clipboard,
                                                          QString text) {
    // Both arguments are taken by value, so the coroutine frame owns them across the await,
    // whatever the caller does with its copies. Only the error is handed back; the rest of the
    // result is dropped.
    auto writing = clipboard->writeText(std::move(text));
    const ClipboardText written = co_await writing;
    co_return written.error;
}

// Checking isRegistered first lets a caller carry on with null when a type was not registered. A
// lazy singleton that was not used yet counts as registered, so this lookup can be what builds it.
template <class T>
std::shared_ptr<T> registeredOrNone() {
    return locator().isRegistered<T>() ? locator().get<T>() : nullptr;
}

// A sign-out withdraws what the person let the agent reach on this computer (the next account asks
// anew) and closes the agents' browser tabs (their pages are that person's, signed in where they
// were); the stores are those registered at that moment.
QCoro::Task<void> revokeOnSignOut() {
    // The grants first and apart: a tab that fails to close must not leave them to the next account.
    if (locator().isRegistered<core::AppStore>()) {
        try {
            // The stores are built over AppStore, and these lookups may construct them here for
            // the first time. That is why the step is skipped when AppStore is not registered.
            auto revoking = revokeGrantedAccess(
                registeredOrNone<FolderReadGrantStore>(), registeredOrNone<FolderWriteGrantStore>(),
                registeredOrNone<DriveListGrantStore>(), registeredOrNone<MacosFolderScope>(),
                registeredOrNone<DirectoryFileIndex>(), registeredOrNone<IndexExclusionStore>());
            co_await revoking;
        } catch (const std::exception& e) {
            // A standard exception stops here, so the tabs below are still closed after a failed
            // revocation.
            qDebug().noquote() << "[RovivodAi] Revoking the folder grants at sign-out failed:" << e.what();
        }
    }
    // The tabs do not depend on AppStore, so they are closed even when the grant step was skipped.
    if (auto browser = registeredOrNone<BrowserSessionManager>()) {
        try {
            auto closing = browser->disposeAllSessions();  // named before the await
            co_await closing;
        } catch (...) {
            qDebug().noquote() << "[RovivodAi] Closing the agents' tabs at sign-out failed:"
                               << describeError(std::current_exception());
        }
    }
}

// The signed-in account's space of browser profiles: its uid, hashed (a folder name that tells
// nothing); none while signed out.
QString accountBrowserSpace() {
    const auto& user = core::UserProvider::currentUser();
    // A uid of blanks only counts as signed out; otherwise such accounts would all share the hash
    // of the bare prefix.
    if (!core::UserProvider::isLoggedIn() || !user || user->uid().trimmed().isEmpty()) return QString();
    const QByteArray uid = user->uid().trimmed().toUtf8();
    // SHA-256 gives 32 bytes, which is 64 hex digits, and the first 32 digits (128 bits) become
    // the name. The same uid gives the same name each time, so an account returns to its own space
    // at its next sign-in. Changing the prefix or the length would move the accounts to different
    // spaces.
    return QString::fromLatin1(
        QCryptographicHash::hash("agent-browser:" + uid, QCryptographicHash::Sha256).toHex().left(32));
}

// The bookmarks shown are the signed-in account's: the store goes to the account's space at each
// sign-in and sign-out, as long as it lives.
void followAccounts(const std::shared_ptr<BrowserBookmarkStore>& bookmarks) {
    // Static, so the subscription lives on after this call. Cancelling first means that a later
    // store replaces the listener of an earlier one instead of adding a second.
    static StreamSubscription accounts;
    accounts.cancel();
    accounts = core::UserProvider::authStateStream().listen(
        [weak = std::weak_ptr<BrowserBookmarkStore>(bookmarks)](bool) {
            // The weak pointer keeps the listener from holding the store alive, and an event after
            // the store's end does nothing. The event's own value is ignored: the account is read
            // afresh, which gives an empty space after a sign-out.
            if (auto store = weak.lock()) store->useSpace(accountBrowserSpace());
        });
}

// The listener does not wait for the task it starts. A QCoro task begins at once and runs on after
// its handle is dropped, so revoking starts inside the event and may finish after it.
void followSignOuts() {
    static StreamSubscription signOuts;
    signOuts.cancel();
    signOuts = core::UserProvider::sessionEndStream().listen([](std::monostate) { revokeOnSignOut(); });
}
}  // namespace

bool acceptableAgentBaseUrl(const QString& url) {
    // Strict parsing refuses a malformed URL instead of repairing it. The host check is still
    // needed, because a relative text such as "agent/api" parses as a valid URL without a host.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = parsed.host().toLower();
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void registerRovivodAiDependencies(RovivodAiRegistration registration) {
    ServiceLocator& l = locator();
    // The repository's registration doubles as the mark that the module is wired. If it were
    // removed or made conditional, a second call would run through and register everything again.
    if (l.isRegistered<RovivodAiRepository>()) return;

    std::shared_ptr<core::IApiClient> api = registration.apiClient;
    // A client passed by the caller wins over the registered one. The choice is made now and not
    // lazily, so a client registered after this call is not picked up.
    if (!api && l.isRegistered<core::IApiClient>()) api = l.get<core::IApiClient>();
    const QString baseUrl = registration.baseUrl.value_or(core::EnvConfig::rovivodAiBaseUrl());
    // The agent token never travels in the clear: a plain-http service elsewhere is not called at
    // all, and the module runs on its offline data.
    const bool reachable = acceptableAgentBaseUrl(baseUrl);
    if (!reachable)
        qDebug().noquote() << QStringLiteral(
            "[RovivodAiRemoteDataSource] Agent service base URL refused: it must be https (http only on a "
            "loopback host)");

    // Without a client there is nothing to fetch a token with, so the manager stays unregistered;
    // the data source below checks for that before asking for it.
    if (api)
        l.registerLazySingleton<AgentTokenManager>(
            [api] { return std::make_shared<AgentTokenManager>(api); });
    l.registerLazySingleton<RovivodAiStaticDataProvider>(
        [] { return std::make_shared<RovivodAiStaticDataProvider>(); });
    // The captures are copies because the lambda runs after this function has returned. With a
    // refused base URL both the client and the token manager go in as null, which leaves the data
    // source only the static data provider to work with.
    l.registerLazySingleton<RovivodAiRemoteDataSource>([api, baseUrl, reachable] {
        ServiceLocator& l = locator();
        auto tokens = l.isRegistered<AgentTokenManager>() && reachable ? l.get<AgentTokenManager>() : nullptr;
        return std::make_shared<RovivodAiRemoteDataSourceImpl>(reachable ? api : nullptr, tokens,
                                                               l.get<RovivodAiStaticDataProvider>(), baseUrl);
    });
    l.registerLazySingleton<RovivodAiRepository>(
        [] { return std::make_shared<RovivodAiRepositoryImpl>(locator().get<RovivodAiRemoteDataSource>()); });
    // The use case type travels in an empty type_identity tag, from which the lambda deduces its
    // template argument. This suits only use cases whose constructor takes just the repository;
    // RespondToToolRequest needs more and is registered by hand.
    const auto overRepository = [&l]<class UseCase>(std::type_identity<UseCase>) {
        l.registerLazySingleton<UseCase>(
            [] { return std::make_shared<UseCase>(locator().get<RovivodAiRepository>()); });
    };
    overRepository(std::type_identity<InitializeAgentSessionUseCase>{});
    overRepository(std::type_identity<GetAgentsUseCase>{});
    overRepository(std::type_identity<GetScheduledTasksUseCase>{});
    overRepository(std::type_identity<CreateScheduledTaskUseCase>{});
    overRepository(std::type_identity<EditScheduledTaskUseCase>{});
    overRepository(std::type_identity<UpdateScheduledTaskUseCase>{});
    overRepository(std::type_identity<GetScheduleAgentDetailsUseCase>{});
    // A factory, so each request builds a new cubit with its own state over the one shared use
    // case.
    l.registerFactory<ScheduleAgentDetailsCubit>([] {
        return std::make_shared<ScheduleAgentDetailsCubit>(locator().get<GetScheduleAgentDetailsUseCase>());
    });
    overRepository(std::type_identity<GetConversationUseCase>{});

    // AppStore is looked up when a grant store is first used, so it has to be registered by then,
    // not before this call.
    l.registerLazySingleton<FolderReadGrantStore>(
        [] { return std::make_shared<AppFolderReadGrantStore>(locator().get<core::AppStore>()); });
    l.registerLazySingleton<FolderWriteGrantStore>(
        [] { return std::make_shared<AppFolderWriteGrantStore>(locator().get<core::AppStore>()); });
    l.registerLazySingleton<DriveListGrantStore>(
        [] { return std::make_shared<AppDriveListGrantStore>(locator().get<core::AppStore>()); });
    l.registerLazySingleton<MacosFolderScope>([] {
        return std::make_shared<AppMacosFolderScope>(locator().get<core::AppStore>(),
                                                     std::make_shared<MethodChannelMacosFolderScopeBridge>(),
                                                     /*tight=*/true);
    });

    l.registerLazySingleton<BrowserSecurityPolicy>([] { return std::make_shared<BrowserSecurityPolicy>(); });
    l.registerLazySingleton<kiv_webview::CefRuntimeManager>(
        [] { return std::make_shared<kiv_webview::CefRuntimeManager>(); });
    l.registerLazySingleton<BrowserBookmarkStore>([] {
        // The store starts in the space of whoever is signed in when it is first built. The
        // listener is attached before the store is returned and moves it from then on.
        auto bookmarks = std::make_shared<BrowserBookmarkStore>(BrowserBookmarkStore::defaultStorageDir(),
                                                                accountBrowserSpace());
        followAccounts(bookmarks);
        return bookmarks;
    });
    l.registerLazySingleton<BrowserSessionManager>([] {
        auto sessions =
            std::make_shared<BrowserSessionManager>(locator().get<kiv_webview::CefRuntimeManager>());
        // The function itself is passed, not its result, so the manager can ask again after the
        // account changes. A string computed here would fix the space to the account of the first
        // use.
        sessions->setProfileSpace(accountBrowserSpace);
        return sessions;
    });
    l.registerLazySingleton<BrowserService>([] {
        const std::shared_ptr<ClipboardTextSource> clipboard = std::make_shared<QtClipboardSource>();
        return BrowserDriverFactory::create(
            locator().get<BrowserSecurityPolicy>(), locator().get<BrowserSessionManager>(),
            [clipboard](QString text) { return writeBrowserClipboard(clipboard, std::move(text)); },
            [] { return DownloadsFolder::resolve(); });
    });
    l.registerFactory<BrowserPanelCubit>([] {
        return std::make_shared<BrowserPanelCubit>(locator().get<BrowserBookmarkStore>(),
                                                   locator().get<BrowserSessionManager>());
    });

    l.registerLazySingleton<IndexExclusionStore>(
        [] { return std::make_shared<AppIndexExclusionStore>(locator().get<core::AppStore>()); });
    // The index gets a provider over the two grant stores rather than a fixed list of folders, and
    // the same exclusion store that the sign-out looks up.
    l.registerLazySingleton<DirectoryFileIndex>([] {
        return std::make_shared<JsonDirectoryFileIndex>(
            locator().get<IndexExclusionStore>(), JsonDirectoryFileIndex::defaultIndexFile(),
            grantFolderProvider(locator().get<FolderReadGrantStore>(),
                                locator().get<FolderWriteGrantStore>()));
    });
    l.registerLazySingleton<AgentToolRegistry>([] {
        ServiceLocator& l = locator();
        AgentToolAssemblyServices services;
        // The browser, the grant stores and the index are the locator's own singletons, and the
        // bloc below receives the same stores and index. With separate instances, a grant recorded
        // through the bloc might not reach the tools. The readers, writers and desktop sources are
        // created here and belong to these services.
        services.browser = l.get<BrowserService>();
        services.files.reads = l.get<FolderReadGrantStore>();
        services.files.writes = l.get<FolderWriteGrantStore>();
        services.files.index = l.get<DirectoryFileIndex>();
        services.files.pdf = std::make_shared<QtPdfTextReader>();
        services.files.sheets = std::make_shared<XlsxSpreadsheetReader>();
        services.files.launcher = std::make_shared<XdgDesktopLauncher>();
        services.files.sheetWriter = std::make_shared<XlsxSpreadsheetWriter>();
        services.files.thumbnailer = std::make_shared<QtThumbnailer>();
        services.clipboard = std::make_shared<QtClipboardSource>();
        services.capturer = std::make_shared<QtScreenCapturer>();
        return assembleAgentToolRegistry(services);
    });

    overRepository(std::type_identity<SendUserMessageUseCase>{});
    overRepository(std::type_identity<UploadAgentFileUseCase>{});
    overRepository(std::type_identity<StopRunUseCase>{});
    // Shares the registry with the bloc, and the session manager with the browser service, so a
    // tool request is answered over the same tools and tabs.
    l.registerLazySingleton<RespondToToolRequest>([] {
        ServiceLocator& l = locator();
        return std::make_shared<RespondToToolRequest>(
            l.get<RovivodAiRepository>(), l.get<AgentToolRegistry>(), l.get<BrowserSessionManager>());
    });
    overRepository(std::type_identity<ExecutePermissionActionUseCase>{});
    overRepository(std::type_identity<CreateCustomAgentUseCase>{});
    overRepository(std::type_identity<CreateGroupChatUseCase>{});
    overRepository(std::type_identity<UpdateAgentUseCase>{});
    overRepository(std::type_identity<DeleteAgentUseCase>{});
    overRepository(std::type_identity<DisposeAgentSessionUseCase>{});

    // The guard at the top means this is reached by the first call only. Its place among the
    // registrations is not critical, since the handler looks up its stores when a sign-out
    // arrives.
    followSignOuts();

    // Each bloc is new, but what it works with is shared, so a second bloc sees the same grants,
    // tools and browser sessions. The first request builds much of the module through chained
    // lookups: the registry asks for the browser service, which asks for the session manager,
    // which asks for the CEF runtime manager.
    l.registerFactory<RovivodAiBloc>([] {
        ServiceLocator& l = locator();
        RovivodAiBlocDependencies d;
        d.initializeAgentSession = l.get<InitializeAgentSessionUseCase>();
        d.disposeAgentSession = l.get<DisposeAgentSessionUseCase>();
        d.getAgents = l.get<GetAgentsUseCase>();
        d.getConversation = l.get<GetConversationUseCase>();
        d.sendUserMessage = l.get<SendUserMessageUseCase>();
        d.uploadAgentFile = l.get<UploadAgentFileUseCase>();
        d.respondToToolRequest = l.get<RespondToToolRequest>();
        d.stopRun = l.get<StopRunUseCase>();
        d.tools = l.get<AgentToolRegistry>();
        d.readGrants = l.get<FolderReadGrantStore>();
        d.writeGrants = l.get<FolderWriteGrantStore>();
        d.fileIndex = l.get<DirectoryFileIndex>();
        d.driveGrants = l.get<DriveListGrantStore>();
        d.folderScope = l.get<MacosFolderScope>();
        d.executePermissionAction = l.get<ExecutePermissionActionUseCase>();
        d.createCustomAgent = l.get<CreateCustomAgentUseCase>();
        d.createGroupChat = l.get<CreateGroupChatUseCase>();
        d.updateAgent = l.get<UpdateAgentUseCase>();
        d.deleteAgent = l.get<DeleteAgentUseCase>();
        d.browser = l.get<BrowserSessionManager>();
        return std::make_shared<RovivodAiBloc>(std::move(d));
    });
}

}  // namespace tovik::rovivod_ai
