#include "features/gpt_improve/gpt_improve_registration.h"

#include "core/config/security_settings.h"
#include "core/network/api_client.h"
#include "core/permissions/app_pickers.h"
#include "core/routes/app_router.h"
#include "core/security/app_encryption.h"
#include "core/services/file_download_service.h"
#include "core/services/platform_share.h"
#include "core/user/user_provider.h"
#include "features/gpt_improve/presentation/pages/gpt_improve_page.h"
#include "features/gpt_improve/public/heif_images.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QDir>
#include <QFile>

namespace tovik::gpt_improve {
namespace {

QString improveUid() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->uid() : QString();
}
QString improveUserId() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->userId() : QString();
}
bool improveAccountFlag() {
    const auto& user = core::UserProvider::currentUser();
    return user && user->accountFlag();
}

}  // namespace

std::optional<QString> saveIntoFolder(const QString& folder, const QByteArray& bytes, const QString& suffix,
                                      const QString& name) {
    if (bytes.isEmpty() || !core::isSafeFileExtension(suffix)) return std::nullopt;
    QDir().mkpath(folder);
    const QString base = core::FileDownloadService::sanitizeBaseName(name, suffix);
    const QString path = core::FileDownloadService::uniquePath(folder, base + u'.' + suffix);
    if (!core::writeFileAtomically(path, bytes)) return std::nullopt;
    return path;
}

void registerGptImproveDependencies(std::function<bool()> accountFlag, FlagEncoder encoder,
                                    std::function<QString()> uid, std::function<QString()> userId) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptImproveRemoteDataSource>())
        l.registerLazySingleton<GptImproveRemoteDataSource>(
            [] { return std::make_shared<GptImproveRemoteDataSourceImpl>(locator().get<core::IApiClient>()); });
    if (l.isRegistered<GptImproveRepo>()) {
        l.get<GptImproveRepo>()->updateProviders(accountFlag, uid, userId);
    } else {
        l.registerLazySingleton<GptImproveRepo>([accountFlag, uid, userId, encoder] {
            return std::make_shared<GptImproveRepoImpl>(locator().get<GptImproveRemoteDataSource>(), accountFlag, uid,
                                                        userId, encoder);
        });
    }
    if (!l.isRegistered<GptImproveCubit>())
        l.registerFactory<GptImproveCubit>([] {
            GptImproveCubit::Seams seams;
            seams.pickImage = [](std::function<void(const QString&)> onError,
                                 qint64 maxBytes) -> QCoro::Task<std::optional<QString>> {
                core::AppImagePicker::Options o;
                o.maxSizeBytes = maxBytes;
                QCoro::Task<std::optional<QString>> picking =
                    core::AppImagePicker::pickRaw(std::move(onError), core::ImageSource::gallery, o);
                co_return co_await picking;
            };
            seams.save = [](QByteArray bytes, QString suffix, QString name) -> QCoro::Task<std::optional<QString>> {
                co_return saveIntoFolder(core::FileDownloadService::defaultDownloadsFolder(), bytes, suffix, name);
            };
            return std::make_shared<GptImproveCubit>(locator().get<GptImproveRepo>(), seams);
        });
}

void registerGptImproveRoutes() {
    installHeifImageFormat();
    routes::registerRoutePage(QStringLiteral("/improve-image-gpt"), [](const RouteState&) -> QWidget* {
        auto encryption = std::make_shared<core::AppEncryption>(core::loadEncryptionKeys());
        registerGptImproveDependencies(
            improveAccountFlag, [encryption](const QString& t) { return encryption->encrypt(t); }, improveUid,
            improveUserId);
        auto cubit = locator().get<GptImproveCubit>();
        (void)cubit->fetchHistory();
        GptImproveSeams seams;
        seams.canPop = [] { return core::AppRouter::router() && core::AppRouter::router()->canPop(); };
        seams.pop = [] {
            if (core::AppRouter::router()) core::AppRouter::router()->pop();
        };
        return new GptImprovePage(cubit, seams);
    });
}

}  // namespace tovik::gpt_improve
