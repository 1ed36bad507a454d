/*
 * Wires the drive into the service locator and the router. The cubit is built over the repository
 * and the repository over the remote source, each looked up in the locator at the moment it is
 * needed. Opening the route registers whatever is still missing and then creates the page.
 */
#include "features/gpt_drive/gpt_drive_registration.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/network/download_client.h"
#include "core/user/user_provider.h"
#include "features/gpt_drive/data/gpt_drive_repo_impl.h"
#include "features/gpt_drive/presentation/gpt_drive_route.h"
#include "features/gpt_drive/presentation/pages/gpt_drive_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QFileDialog>

namespace tovik::gpt_drive {
namespace {

// No user gives an empty id, which the repository answers with its log-in failure.
QString sessionUserId() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->userId() : QString();
}

QCoro::Task<std::optional<QStringList>> pickAnyFiles() {
    const QStringList files = QFileDialog::getOpenFileNames(nullptr, QObject::tr("Choose files"));
    // getOpenFileNames returns an empty list when the dialog is cancelled; nullopt makes the cubit
    // end silently.
    if (files.isEmpty()) co_return std::nullopt;
    co_return files;
}

}  // namespace

// An entry already present is kept, so once the repository is registered a later call with another
// `userId` has no effect on it.
void registerGptDriveDependencies(std::function<QString()> userId) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptDriveRemoteDataSource>())
        l.registerLazySingleton<GptDriveRemoteDataSource>([] {
            return std::make_shared<GptDriveRemoteDataSourceImpl>(locator().get<core::IApiClient>(),
                                                                  locator().get<core::IDownloadClient>(),
                                                                  QUrl(core::ApiUrl::baseUrl()));
        });
    if (!l.isRegistered<GptDriveRepo>())
        l.registerLazySingleton<GptDriveRepo>([userId] {
            return std::make_shared<GptDriveRepoImpl>(locator().get<GptDriveRemoteDataSource>(), userId);
        });
    if (!l.isRegistered<GptDriveCubit>())
        l.registerFactory<GptDriveCubit>([] {
            GptDriveCubit::Seams seams;
            seams.pickFiles = pickAnyFiles;
            return std::make_shared<GptDriveCubit>(locator().get<GptDriveRepo>(), seams);
        });
}

void registerGptDriveDependencies() {
    registerGptDriveDependencies(sessionUserId);
}

void registerGptDriveRoutes() {
    routes::registerRoutePage(QStringLiteral("/gpt-drive"), [](const RouteState& state) -> QWidget* {
        registerGptDriveDependencies();
        // Trimmed as in the repository, so that the page and the requests agree on an id of
        // blanks.
        return new GptDrivePage(locator().get<GptDriveCubit>(), gptDriveTabOf(state),
                                !sessionUserId().trimmed().isEmpty());
    });
}

}  // namespace tovik::gpt_drive
