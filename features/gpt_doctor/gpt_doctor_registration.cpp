#include "features/gpt_doctor/gpt_doctor_registration.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/permissions/app_pickers.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_doctor/data/gpt_doctor_repo_impl.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_doctor {
namespace {

// The first call registers the data source, the repository and the state holder's factory; a later
// one only gives the repository the new providers.
void registerGptDoctorDependencies(assistant_kit::AssistantProviders providers) {
    ServiceLocator& l = locator();
    if (!l.isRegistered<GptDoctorRemoteDataSource>())
        l.registerLazySingleton<GptDoctorRemoteDataSource>([] {
            return std::make_shared<GptDoctorRemoteDataSourceImpl>(locator().get<core::IApiClient>(),
                                                                   locator().get<core::IDownloadClient>());
        });
    if (l.isRegistered<GptDoctorRepo>()) {
        l.get<GptDoctorRepo>()->updateProviders(std::move(providers));
    } else {
        l.registerLazySingleton<GptDoctorRepo>([providers = std::move(providers)] {
            return std::make_shared<GptDoctorRepoImpl>(locator().get<GptDoctorRemoteDataSource>(), providers);
        });
    }
    if (!l.isRegistered<GptDoctorCubit>())
        l.registerFactory<GptDoctorCubit>([] {
            GptDoctorCubit::Seams seams;
            seams.pickPdf = [](qint64 maxBytes, GptDoctorCubit::PickerError onError) -> QCoro::Task<std::optional<QString>> {
                QCoro::Task<std::optional<QString>> picking = core::AppFilePicker::pickPdf(maxBytes, std::move(onError));
                co_return co_await picking;
            };
            seams.pickImage = [](qint64 maxBytes, GptDoctorCubit::PickerError onError) -> QCoro::Task<std::optional<QString>> {
                QCoro::Task<std::optional<QString>> picking =
                    core::AppImagePicker::pickFromGallery(nullptr, std::move(onError), 85, maxBytes);
                co_return co_await picking;
            };
            return std::make_shared<GptDoctorCubit>(locator().get<GptDoctorRepo>(), std::move(seams));
        });
}

}  // namespace

void registerGptDoctorFeature() {
    registerGptDoctorDependencies(assistant_kit::sessionProviders());
    routes::registerRoutePage(QStringLiteral("/doctor-gpt"), [](const RouteState&) -> QWidget* {
        registerGptDoctorDependencies(assistant_kit::sessionProviders());
        return makeGptDoctorPage(locator().get<GptDoctorCubit>());
    });
}

}  // namespace tovik::gpt_doctor
