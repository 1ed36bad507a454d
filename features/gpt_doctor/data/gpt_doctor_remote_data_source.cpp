#include "features/gpt_doctor/data/gpt_doctor_remote_data_source.h"

#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "features/assistant_kit/data/form_posts.h"

namespace tovik::gpt_doctor {

GptDoctorRemoteDataSourceImpl::GptDoctorRemoteDataSourceImpl(std::shared_ptr<core::IApiClient> api,
                                                             std::shared_ptr<core::IDownloadClient> download)
    : _api(std::move(api)), _download(std::move(download)) {}

QCoro::Task<Json> GptDoctorRemoteDataSourceImpl::startAnalysis(core::FormFields form) {
    QCoro::Task<Json> posting =
        assistant_kit::postMultipart(*_api, QStringLiteral("app/medical/start-analysis"), std::move(form));
    co_return co_await posting;
}

QCoro::Task<Json> GptDoctorRemoteDataSourceImpl::postForm(QString path, core::FormFields form) {
    core::PostOptions options;
    options.body = std::move(form);
    options.bodyType = core::ApiBodyType::formUrlEncoded;
    QCoro::Task<Json> posting = _api->post(std::move(path), std::move(options));
    co_return co_await posting;
}

QCoro::Task<std::optional<QByteArray>> GptDoctorRemoteDataSourceImpl::downloadHistory(qint64 id) {
    core::FormFields form;
    form.emplace_back(QStringLiteral("id"), Json(id));
    QCoro::Task<core::ApiDownload> downloading =
        _download->postRaw(QStringLiteral("app/medical/downloadDt"), std::move(form), core::ApiBodyType::formUrlEncoded);
    const core::ApiDownload d = co_await downloading;
    if (d.statusCode == 200 && !d.bytes.isEmpty()) co_return d.bytes;
    co_return std::nullopt;
}

}  // namespace tovik::gpt_doctor
