#include "features/library/library_registration.h"

#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/network/download_client.h"
#include "core/user/user_provider.h"
#include "features/answer/answer_registration.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/library/data/library_repo_impl.h"
#include "features/library/presentation/pages/library_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QUrl>

namespace tovik::library {
namespace {

QString sessionUserId() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->userId() : QString();
}

}  // namespace

void registerLibraryDependencies(std::function<QString()> userId) {
    answer::registerHomeDependencies();
    ServiceLocator& l = locator();
    if (!l.isRegistered<LibraryRemoteDataSource>())
        l.registerLazySingleton<LibraryRemoteDataSource>(
            [] { return std::make_shared<LibraryRemoteDataSourceImpl>(locator().get<core::IApiClient>()); });
    if (!l.isRegistered<LibraryRepo>())
        l.registerLazySingleton<LibraryRepo>([] {
            LibraryRepoImpl::Seams seams;
            // Runs against the loopback stand-in take the template pictures from it, so that
            // nothing reaches another address.
            seams.templatePictureBase = [] {
                const QUrl base(core::ApiUrl::baseUrl());
                const QString host = base.host();
                if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost")) return QString();
                QString text = base.toString();
                if (!text.endsWith(u'/')) text += u'/';
                return text + QStringLiteral("library/templates/");
            };
            return std::make_shared<LibraryRepoImpl>(locator().get<LibraryRemoteDataSource>(),
                                                     locator().get<core::IDownloadClient>(), seams);
        });
    if (!l.isRegistered<LibraryCubit>())
        l.registerFactory<LibraryCubit>([userId] {
            return std::make_shared<LibraryCubit>(locator().get<LibraryRepo>(), locator().get<answer::StreamAnswer>(),
                                                  userId);
        });
}

void registerLibraryRoutes() {
    routes::registerRoutePage(QStringLiteral("/library"), [](const RouteState&) -> QWidget* {
        registerLibraryDependencies(sessionUserId);
        auto cubit = locator().get<LibraryCubit>();
        (void)cubit->loadInitial();
        LibrarySeams seams;
        seams.reloadHistory = [] {
            if (locator().isRegistered<chat_history::ChatHistoryCubit>())
                (void)locator().get<chat_history::ChatHistoryCubit>()->load();
        };
        return new LibraryPage(cubit, seams);
    });
}

}  // namespace tovik::library
