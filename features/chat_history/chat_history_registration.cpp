/*
 * Connects the conversation history to the rest of the app through lazily built objects. The
 * locator builds one repository on an identity that reads the current user, the use cases wrap
 * that repository, and the cubits and the answer screen's hooks work through those use cases. A
 * deletion, wherever it starts, goes through the shared delete use cases, which report the chat id
 * to the hooks' stream; the search cubit listens to that stream. The hooks ask for the delete use
 * case when they are built, while the delete use case looks for the hooks only when it reports, so
 * neither needs the other first.
 */
#include "features/chat_history/chat_history_registration.h"

#include "core/config/security_settings.h"
#include "core/connectivity/internet_connection_service.h"
#include "core/network/api_client.h"
#include "core/security/app_encryption.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/chat_history/data/chat_history_repository_impl.h"
#include "features/chat_history/domain/chat_history_use_cases.h"
#include "features/chat_history/presentation/history_search_cubit.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/chat_history/views/history_search_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::chat_history {
namespace {

// The user's values are functions, not copies, because the repository outlives a sign-in or
// sign-out: each request asks again and gets the user of that moment.
ChatHistoryIdentity sessionIdentity() {
    ChatHistoryIdentity id;
    id.uid = []() -> std::optional<QString> {
        const auto& user = core::UserProvider::currentUser();
        // A stored user who is not logged in counts as having no uid, while userId below is given
        // even then.
        if (!user || !core::UserProvider::isLoggedIn()) return std::nullopt;
        return user->uid();
    };
    id.userId = [] {
        const auto& user = core::UserProvider::currentUser();
        return user ? user->userId() : QString();
    };
    id.signedIn = [] { return core::UserProvider::isLoggedIn(); };
    id.accountFlag = [] {
        const auto& user = core::UserProvider::currentUser();
        return user && user->accountFlag();
    };
    id.address = [] { return core::LocalStore::ipAddress().value().value_or(QString()); };
    // Unlike the user's values, the key is read once, when the repository is built, and copied
    // into the function below.
    const QString queryKey = core::loadEncryptionKeys().queryKey;
    id.scramble = [queryKey](const QString& text) {
        try {
            return core::encryptQueryValue(text, queryKey);
        } catch (const std::exception&) {
            return QString();  // no usable key configured: nothing readable goes out
        }
    };
    return id;
}

}  // namespace

void registerChatHistoryDependencies() {
    ServiceLocator& l = locator();
    if (l.isRegistered<ChatHistoryRepository>()) return;
    l.registerLazySingleton<ChatHistoryRepository>([] {
        // The cache is optional: without a registered manager the pointer stays null, and the
        // repository leaves caching to the HTTP client.
        std::shared_ptr<core::IApiCacheManager> cache;
        if (locator().isRegistered<core::IApiCacheManager>()) cache = locator().get<core::IApiCacheManager>();
        return std::make_shared<ChatHistoryRepositoryImpl>(locator().get<core::IApiClient>(), cache,
                                                           sessionIdentity());
    });
    auto repo = [] { return locator().get<ChatHistoryRepository>(); };
    l.registerLazySingleton<FetchChatHistory>([repo] { return std::make_shared<FetchChatHistory>(repo()); });
    // A deletion reaches the answer pages through their hooks, from wherever it began.
    const ChatDeleted deleted = [](const QString& chatId) {
        // Looked up at the time of the deletion, so the hooks may be registered after the use
        // cases, or not at all.
        if (locator().isRegistered<answer::AnswerHistoryHooks>())
            locator().get<answer::AnswerHistoryHooks>()->deleted.add(chatId);
    };
    l.registerLazySingleton<DeleteChatHistory>(
        [repo, deleted] { return std::make_shared<DeleteChatHistory>(repo(), deleted); });
    l.registerLazySingleton<DeleteAllChats>(
        [repo, deleted] { return std::make_shared<DeleteAllChats>(repo(), deleted); });
    l.registerLazySingleton<ShareChatHistory>([repo] { return std::make_shared<ShareChatHistory>(repo()); });
    // The answer screen reaches the same objects through its hooks.
    if (!l.isRegistered<answer::AnswerHistoryHooks>())
        l.registerLazySingleton<answer::AnswerHistoryHooks>([] {
            auto hooks = std::make_shared<answer::AnswerHistoryHooks>();
            hooks->deleteChat = [deleter = locator().get<DeleteChatHistory>()](QString chatId) {
                return deleter->call(std::move(chatId));
            };
            hooks->shareChat = [sharer = locator().get<ShareChatHistory>()](QString chatId) {
                return sharer->call(std::move(chatId));
            };
            // The cubit is looked up on the call, so building the hooks does not build it too. The
            // load is started and not awaited.
            hooks->reload = [] { (void)locator().get<ChatHistoryCubit>()->load(); };
            hooks->deleteAll = []() -> QCoro::Task<void> {
                // The local pointer lives in the coroutine's frame and keeps the cubit alive until
                // the deletion has finished.
                auto cubit = locator().get<ChatHistoryCubit>();
                co_await cubit->deleteAll();
            };
            return hooks;
        });
    l.registerFactory<HistorySearchCubit>([] {
        // Without the hooks this stays a default stream, and the search page still works.
        Stream<QString> deleted;
        if (locator().isRegistered<answer::AnswerHistoryHooks>())
            deleted = locator().get<answer::AnswerHistoryHooks>()->deleted.stream();
        return std::make_shared<HistorySearchCubit>(locator().get<FetchChatHistory>(), nullptr, deleted);
    });
    l.registerLazySingleton<ChatHistoryCubit>([] {
        ChatHistoryCubitDeps deps;
        deps.fetch = locator().get<FetchChatHistory>();
        deps.deleteChat = locator().get<DeleteChatHistory>();
        deps.deleteAll = locator().get<DeleteAllChats>();
        deps.share = locator().get<ShareChatHistory>();
        // Without the connection service, connectionBack keeps its default value.
        if (locator().isRegistered<core::InternetConnectionService>())
            deps.connectionBack = locator().get<core::InternetConnectionService>()->onInternetRestored();
        return std::make_shared<ChatHistoryCubit>(std::move(deps));
    });
    routes::registerRoutePage(QStringLiteral("/history-search"), [](const RouteState&) -> QWidget* {
        return new HistorySearchPage(locator().get<HistorySearchCubit>());
    });
}

}  // namespace tovik::chat_history
