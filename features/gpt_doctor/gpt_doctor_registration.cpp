/*
 * Wires the doctor assistant into the application. The services are registered first, with a
 * factory that builds the cubit from the repository in the locator and the two file pickers, and
 * then the page's route is added. The cubit reaches the pickers only through these seams, so it
 * does not depend on the picker classes.
 */
#include "features/gpt_doctor/gpt_doctor_registration.h"

#include "core/permissions/app_pickers.h"
#include "features/assistant_kit/assistant_registration.h"
#include "features/assistant_kit/data/session_providers.h"
#include "features/gpt_doctor/data/gpt_doctor_repo_impl.h"
#include "features/gpt_doctor/presentation/gpt_doctor_cubit.h"
#include "features/gpt_doctor/presentation/pages/gpt_doctor_page.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

namespace tovik::gpt_doctor {
namespace {

void registerGptDoctorDependencies() {
    assistant_kit::registerAssistant<GptDoctorRemoteDataSource, GptDoctorRemoteDataSourceImpl, GptDoctorRepo,
                                     GptDoctorRepoImpl, GptDoctorCubit>(
        assistant_kit::sessionProviders(), [] {
            // downloadsFolder is left unset here; the cubit's constructor then fills in its own
            // default.
            GptDoctorCubit::Seams seams;
            // The picker lambdas are coroutines and capture nothing. Captures would live in the
            // closure, not in the coroutine's frame, and would be lost if the closure went away
            // while a pick was still open.
            seams.pickPdf = [](qint64 maxBytes,
                               GptDoctorCubit::PickerError onError) -> QCoro::Task<std::optional<QString>> {
                QCoro::Task<std::optional<QString>> picking =
                    core::AppFilePicker::pickPdf(maxBytes, std::move(onError));
                co_return co_await picking;
            };
            seams.pickImage = [](qint64 maxBytes,
                                 GptDoctorCubit::PickerError onError) -> QCoro::Task<std::optional<QString>> {
                QCoro::Task<std::optional<QString>> picking =
                    core::AppImagePicker::pickFromGallery(nullptr, std::move(onError), 85, maxBytes);
                co_return co_await picking;
            };
            return std::make_shared<GptDoctorCubit>(locator().get<GptDoctorRepo>(), std::move(seams));
        });
}

}  // namespace

void registerGptDoctorFeature() {
    // The same function runs here and is also handed to the route below.
    registerGptDoctorDependencies();
    assistant_kit::registerAssistantRoute<GptDoctorCubit>(QStringLiteral("/doctor-gpt"),
                                                          registerGptDoctorDependencies, makeGptDoctorPage);
}

}  // namespace tovik::gpt_doctor
