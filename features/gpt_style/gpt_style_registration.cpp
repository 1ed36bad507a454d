/*
 * Wires the styling feature into the service locator and the router. The registrar builds the
 * encoder, takes the session's providers and hands both on to be registered, or refreshed when the
 * objects are already there. The objects form a chain, cubit over repository over data source, and
 * each factory looks up the next link when it runs. The route is given the same registrar and
 * builds the page over the cubit it receives.
 */
#include "features/gpt_style/gpt_style_registration.h"

#include "core/config/security_settings.h"
#include "core/network/api_client.h"
#include "core/network/http_engine.h"
#include "core/routes/app_router.h"
#include "core/security/app_encryption.h"
#include "core/services/file_download_service.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/assistant_kit/presentation/widgets/gallery_photo_picker.h"
#include "features/gpt_style/data/gpt_style_remote_data_source.h"
#include "features/gpt_style/data/gpt_style_repo_impl.h"
#include "features/gpt_style/presentation/pages/gpt_style_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"

namespace tovik::gpt_style {
namespace {

// Gives an empty text when no HTTP engine is registered, so the data source can still be built.
QString mainApiBase() {
    if (!locator().isRegistered<core::HttpEngine>()) return {};
    return locator().get<core::HttpEngine>()->options().baseUrl.toString();
}

QCoro::Task<std::optional<QString>> saveToDownloads(QByteArray bytes, QString suffix, QString name) {
    // Without a download service the answer is nullopt, not an exception.
    if (!locator().isRegistered<core::FileDownloadService>()) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> saving = locator().get<core::FileDownloadService>()->saveBytes(
        std::move(bytes), std::move(suffix), std::move(name));
    co_return co_await saving;
}

// Puts the data source, the repository and the state holder's factory into the locator once.
void registerGptStyleDependencies(std::function<bool()> accountFlag, FlagEncoder encoder,
                                  std::function<QString()> uid) {
    ServiceLocator& l = locator();
    if (l.isRegistered<GptStyleRemoteDataSource>()) {
        // A repeated run keeps the registered object and swaps its encoder, so a repository
        // already holding it sees the change.
        l.get<GptStyleRemoteDataSource>()->setEncoder(encoder);
    } else {
        l.registerLazySingleton<GptStyleRemoteDataSource>([encoder] {
            return std::make_shared<GptStyleRemoteDataSourceImpl>(locator().get<core::IApiClient>(), encoder,
                                                                  mainApiBase());
        });
    }
    if (l.isRegistered<GptStyleRepo>()) {
        l.get<GptStyleRepo>()->updateProviders(accountFlag, uid);
    } else {
        l.registerLazySingleton<GptStyleRepo>([accountFlag, uid] {
            return std::make_shared<GptStyleRepoImpl>(locator().get<GptStyleRemoteDataSource>(), accountFlag,
                                                      uid, saveToDownloads);
        });
    }
    // This factory captures nothing and looks up the repository on each creation, so a repeated
    // run has nothing to refresh.
    if (!l.isRegistered<GptStyleCubit>())
        l.registerFactory<GptStyleCubit>([] {
            GptStyleCubit::Seams seams;
            // The date seam stays unset here; the cubit's constructor then fills in the current
            // date.
            seams.pickPhoto = assistant_kit::galleryPhotoPickerAtLeast();
            return std::make_shared<GptStyleCubit>(locator().get<GptStyleRepo>(), seams);
        });
}

}  // namespace

void registerGptStyleServices() {
    // Shared, because the encoder lambda below holds it: the keys live as long as a copy of that
    // encoder does.
    auto encryption = std::make_shared<core::AppEncryption>(core::loadEncryptionKeys());
    const assistant_kit::AssistantProviders session = assistant_kit::sessionProviders();
    registerGptStyleDependencies(
        session.accountFlag, [encryption](const QString& t) { return encryption->encrypt(t); }, session.uid);
}

// The history load is started before the page is built and is not awaited, so a slow history does
// not delay the page.
void registerGptStyleRoutes() {
    assistant_kit::registerAssistantRoute<GptStyleCubit>(
        QStringLiteral("/style-gpt"), registerGptStyleServices, [](std::shared_ptr<GptStyleCubit> cubit) {
            (void)cubit->loadInitial();
            GptStyleSeams seams;
            // The router is looked up on every call and checked for null, so the page never keeps
            // a router pointer of its own.
            seams.canPop = [] { return core::AppRouter::router() && core::AppRouter::router()->canPop(); };
            seams.pop = [] {
                if (core::AppRouter::router()) core::AppRouter::router()->pop();
            };
            return new GptStylePage(cubit, seams);
        });
}

}  // namespace tovik::gpt_style
