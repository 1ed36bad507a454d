/*
 * Wires the assistant's data source, repository and state holder into the service locator and
 * builds the page for its route. Opening the page registers the services again with the current
 * session's providers, which updates existing singletons in place rather than replacing them. Only
 * then is a state holder taken from the locator, its first load started and the page built around
 * it.
 */
#include "features/gpt_imagine/gpt_imagine_registration.h"

#include "core/config/security_settings.h"
#include "core/network/api_client.h"
#include "core/security/app_encryption.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_imagine/data/repo/gpt_imagine_repo_impl.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_imagine {
void registerGptImagineDependencies(std::function<bool()> accountFlag, EncryptFunction encrypt,
                                    std::function<QString()> uid, std::function<QString()> userId) {
    ServiceLocator& l = locator();
    if (l.isRegistered<GptImagineRemoteDataSource>()) {
        // The singleton may already be held by the repository, so its routine is swapped inside
        // the same object.
        l.get<GptImagineRemoteDataSource>()->setEncryption(encrypt);
    } else {
        l.registerLazySingleton<GptImagineRemoteDataSource>([encrypt] {
            return std::make_shared<GptImagineRemoteDataSourceImpl>(locator().get<core::IApiClient>(), encrypt);
        });
    }
    if (l.isRegistered<GptImagineRepo>()) {
        l.get<GptImagineRepo>()->updateProviders(accountFlag, uid, userId);
    } else {
        // The lambda runs at first use and takes the data source from the locator then, so
        // building the repository also builds the source if needed.
        l.registerLazySingleton<GptImagineRepo>([accountFlag, uid, userId] {
            ImagineProviders p;
            p.uid = uid;
            p.userId = userId;
            p.key = storedKey;
            p.accountFlag = accountFlag;
            return std::make_shared<GptImagineRepoImpl>(locator().get<GptImagineRemoteDataSource>(), p);
        });
    }
    // A factory gives every page its own state holder over the shared repository. It captures
    // nothing from the session, so a repeated registration has nothing to update here.
    if (!l.isRegistered<GptImagineCubit>())
        l.registerFactory<GptImagineCubit>(
            [] { return std::make_shared<GptImagineCubit>(locator().get<GptImagineRepo>()); });
}

void registerGptImagineRoutes() {
    routes::registerRoutePage(QStringLiteral("/imagine-gpt"), [](const RouteState&) -> QWidget* {
        // The record key of the session's own encryption, read once per page.
        auto encryption = std::make_shared<core::AppEncryption>(core::loadEncryptionKeys());
        const assistant_kit::AssistantProviders session = assistant_kit::sessionProviders();
        // This must come before the state holder is fetched, or its first load could run with an
        // earlier session's identity. The encryption object is kept alive by the lambda that
        // captures it.
        registerGptImagineDependencies(
            session.accountFlag, [encryption](const QString& t) { return encryption->encrypt(t); },
            session.uid, session.userId);
        auto cubit = locator().get<GptImagineCubit>();
        (void)cubit->loadInitial();
        GptImagineSeams seams;
        seams.reloadHistory = [] {
            // The history hooks are optional: without a registration, or with an empty reload
            // function, the request does nothing.
            if (!locator().isRegistered<answer::AnswerHistoryHooks>()) return;
            if (const auto& reload = locator().get<answer::AnswerHistoryHooks>()->reload) reload();
        };
        return new GptImaginePage(cubit, seams);
    });
}

}  // namespace tovik::gpt_imagine
