/*
 * Connects the library to the application by putting its services into the locator and its page on
 * the "/library" route. Opening the route registers what is still absent, takes a cubit, starts
 * its loading and gives it to a LibraryPage with callbacks for history and the introduction. The
 * data source and repository are lazy singletons, while the cubit comes from a factory. That
 * factory keeps the userId callback of the call that registered it; a later call with another
 * callback does not replace it.
 */
#include "features/library/library_registration.h"

#include "core/config/general_cubit.h"
#include "core/network/api_client.h"
#include "core/network/api_url.h"
#include "core/network/download_client.h"
#include "core/storage/local_store.h"
#include "core/user/user_provider.h"
#include "features/answer/answer_registration.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/library/data/library_repo_impl.h"
#include "features/library/presentation/pages/library_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace tovik::library {
namespace {

// Looks the user up at every call, so a sign-in or sign-out after the cubit was built is noticed.
// With an empty id the cubit fetches and deletes nothing.
QString sessionUserId() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->userId() : QString();
}

}  // namespace

void registerLibraryDependencies(std::function<QString()> userId) {
    // Comes first because the cubit's factory takes answer::StreamAnswer from the locator.
    answer::registerHomeDependencies();
    ServiceLocator& l = locator();
    // These checks let the function run on each opening of the route, and leave in place an
    // implementation registered earlier.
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
                if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost"))
                    return QString();
                QString text = base.toString();
                if (!text.endsWith(u'/')) text += u'/';
                return text + QStringLiteral("library/templates/");
            };
            return std::make_shared<LibraryRepoImpl>(locator().get<LibraryRemoteDataSource>(),
                                                     locator().get<core::IDownloadClient>(), seams);
        });
    if (!l.isRegistered<LibraryCubit>())
        l.registerFactory<LibraryCubit>([userId] {
            // The services are resolved when a cubit is made, not at registration, so they may be
            // registered after this factory.
            return std::make_shared<LibraryCubit>(locator().get<LibraryRepo>(),
                                                  locator().get<answer::StreamAnswer>(), userId);
        });
}

void registerLibraryRoutes() {
    routes::registerRoutePage(QStringLiteral("/library"), [](const RouteState&) -> QWidget* {
        registerLibraryDependencies(sessionUserId);
        // The load is started without being awaited. QCoro tasks begin at once, so the loading
        // state is already emitted when the page is built, and loadInitial turns failed fetches
        // into a message itself.
        auto cubit = locator().get<LibraryCubit>();
        (void)cubit->loadInitial();
        LibrarySeams seams;
        // Optional: without a registered GeneralCubit the field keeps its default.
        if (locator().isRegistered<core::GeneralCubit>()) seams.general = locator().get<core::GeneralCubit>();
        // The hooks are looked up when the reload is wanted, not when the page is built, and the
        // function inside may still be unset.
        seams.reloadHistory = [] {
            if (!locator().isRegistered<answer::AnswerHistoryHooks>()) return;
            if (const auto& reload = locator().get<answer::AnswerHistoryHooks>()->reload) reload();
        };
        seams.maybeShowIntro = [](QWidget* page) {
            if (core::isIntroduced(core::FeatureIntro::library)) return;
            // Marked first, so that closing the application while it shows does not show it again.
            core::markIntroduced(core::FeatureIntro::library);
            const QList<ui::TovikFeatureIntroItem> items{
                {ui::TovikIcon::material(0xe99b), QString(), QStringLiteral("Start from a template"),
                 QStringLiteral("Pick a style you love and make it your own")},
                {ui::TovikIcon::material(0xe65f), QString(), QStringLiteral("Bring any idea to life"),
                 QStringLiteral("Describe it in a few words and watch it appear")},
                {ui::TovikIcon::material(0xe413), QString(), QStringLiteral("Every creation, in one place"),
                 QStringLiteral("Browse, download and share whenever you like")}};
            const QStringList images{QStringLiteral("assets/webps/library_intro_peaks.webp"),
                                     QStringLiteral("assets/webps/library_intro_portrait.webp"),
                                     QStringLiteral("assets/webps/library_intro_valley.webp")};
            // The timer is dropped if the page, its context object, is destroyed first; the
            // QPointer check guards the same case inside the callback.
            QPointer<QWidget> self(page);
            // With a zero delay the dialog opens from the event loop, after the page's current
            // call has returned.
            QTimer::singleShot(0, page, [self, items, images] {
                if (self)
                    (void)ui::TovikFeatureIntroDialog::show(
                        self, items, images, QStringLiteral("and keep them all in your Library"),
                        QStringLiteral("Create images"));
            });
        };
        return new LibraryPage(cubit, seams);
    });
}

}  // namespace tovik::library
