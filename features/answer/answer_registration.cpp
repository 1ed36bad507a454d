/*
 * Registers the answer feature in the service locator, from the remote data source up to the
 * cubit. Apart from the cubit, which comes from a factory, the entries are lazy singletons whose
 * makers look up their dependencies when they run, so these calls need no particular order among
 * themselves. The repository receives an identity whose callbacks read the session on each call,
 * while the query key and the site domain are read once, when the repository is built.
 */
#include "features/answer/answer_registration.h"

#include "core/config/security_settings.h"
#include "core/network/api_url.h"
#include "core/security/app_encryption.h"
#include "core/services/file_download_service.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/answer/data/answer_remote_data_source.h"
#include "features/answer/data/answer_repository_impl.h"
#include "features/answer/data/text_to_speech_service.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/public/answer_history_hooks.h"
#include "platform/locator/service_locator.h"

namespace tovik::answer {
namespace {

// The session is read at the moment of each request, so a sign-in needs no new registration.
AnswerIdentity sessionIdentity() {
    AnswerIdentity id;
    id.uid = [] {
        const auto& user = core::UserProvider::currentUser();
        return user ? std::optional<QString>(user->uid()) : std::nullopt;
    };
    id.signedIn = [] { return core::UserProvider::isLoggedIn(); };
    // Without a user this gives empty text, where uid gives no value at all.
    id.accountFlag = [] {
        const auto& user = core::UserProvider::currentUser();
        return user ? user->userId() : QString();
    };
    id.address = [] { return core::LocalStore::ipAddress().value(); };
    // Copied into the callback below, so a key that changes after the repository is built is not
    // picked up.
    const QString queryKey = core::loadEncryptionKeys().queryKey;
    id.scramble = [queryKey](const QString& text) {
        try {
            return core::encryptQueryValue(text, queryKey);
        } catch (const core::FormatException&) {
            return QString();  // no usable key configured: nothing readable goes out
        }
    };
    id.siteDomain = core::EnvConfig::extension();
    return id;
}

}  // namespace

void registerHomeDependencies() {
    ServiceLocator& l = locator();
    // A registered repository marks an earlier run, and going on would register the same types
    // again. If it was registered without FetchAnswerChat, that use case alone is added.
    if (l.isRegistered<AnswerRepository>()) {
        if (!l.isRegistered<FetchAnswerChat>())
            l.registerLazySingleton<FetchAnswerChat>(
                [] { return std::make_shared<FetchAnswerChat>(locator().get<AnswerRepository>()); });
        return;
    }
    l.registerLazySingleton<AnswerRemoteDataSource>(
        [] { return std::make_shared<AnswerRemoteDataSourceImpl>(locator().get<core::IApiClient>()); });
    l.registerLazySingleton<AnswerRepository>([] {
        std::shared_ptr<core::FileDownloadService> downloads;
        // Looked up when the repository is built rather than now, so a download service registered
        // in between is still used. Without one the pointer stays null.
        if (locator().isRegistered<core::FileDownloadService>())
            downloads = locator().get<core::FileDownloadService>();
        return std::make_shared<AnswerRepositoryImpl>(locator().get<AnswerRemoteDataSource>(),
                                                      sessionIdentity(), downloads);
    });
    l.registerLazySingleton<GuestAnswerSession>([] {
        auto repo = locator().get<AnswerRepository>();
        // The callback holds the repository by shared pointer, so it lives at least as long as the
        // session that asks it for new ids.
        auto session = std::make_shared<GuestAnswerSession>([repo] { return repo->newSessionId(); });
        // Connected inside the maker, so the session already follows sign-ins and sign-outs when
        // its first user receives it.
        session->followSession(core::UserProvider::authStateStream());
        return session;
    });
    // Wrapped in a callable because fetching the repository here would build it during
    // registration, before the optional services may have been registered.
    auto repo = [] { return locator().get<AnswerRepository>(); };
    l.registerLazySingleton<StreamAnswer>([repo] { return std::make_shared<StreamAnswer>(repo()); });
    l.registerLazySingleton<FetchAnswerChat>([repo] { return std::make_shared<FetchAnswerChat>(repo()); });
    l.registerLazySingleton<TrackAnswerAdvertisers>(
        [repo] { return std::make_shared<TrackAnswerAdvertisers>(repo()); });
    // Uses the same guest session singleton as the cubit, so both work on one guest state.
    l.registerLazySingleton<AssignGuestChat>(
        [repo] { return std::make_shared<AssignGuestChat>(repo(), locator().get<GuestAnswerSession>()); });
    l.registerLazySingleton<SubmitAnswerFeedback>(
        [repo] { return std::make_shared<SubmitAnswerFeedback>(repo()); });
    l.registerLazySingleton<DownloadAnswerDocument>(
        [repo] { return std::make_shared<DownloadAnswerDocument>(repo()); });
    l.registerLazySingleton<TextToSpeechService>(
        [] { return std::make_shared<TextToSpeechServiceImpl>(makeQtSpeechEngine()); });
    // Each request makes a new cubit with its own state, while the use cases and the guest session
    // it is given are shared.
    l.registerFactory<AnswerCubit>([] {
        AnswerCubitDeps deps;
        deps.streamAnswer = locator().get<StreamAnswer>();
        deps.trackAdvertisers = locator().get<TrackAnswerAdvertisers>();
        deps.guestSession = locator().get<GuestAnswerSession>();
        deps.fetchChat = locator().get<FetchAnswerChat>();
        // The hook is copied when a cubit is made; if the history has not registered its hooks by
        // then, that cubit keeps the default deleteChat.
        if (locator().isRegistered<AnswerHistoryHooks>())
            deps.deleteChat = locator().get<AnswerHistoryHooks>()->deleteChat;
        deps.signedIn = [] { return core::UserProvider::isLoggedIn(); };
        return std::make_shared<AnswerCubit>(deps);
    });
}

}  // namespace tovik::answer
