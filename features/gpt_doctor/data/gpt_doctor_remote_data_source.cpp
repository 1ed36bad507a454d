/*
 * Sends the doctor assistant's requests through the helpers inherited from AssistantRemote,
 * handing each form on by move.
 */
#include "features/gpt_doctor/data/gpt_doctor_remote_data_source.h"

namespace tovik::gpt_doctor {

QCoro::Task<Json> GptDoctorRemoteDataSourceImpl::startAnalysis(core::FormFields form) {
    return postMultipart(QStringLiteral("app/medical/start-analysis"), std::move(form));
}

// The caller picks the endpoint, whereas startAnalysis fixes its own.
QCoro::Task<Json> GptDoctorRemoteDataSourceImpl::postForm(QString path, core::FormFields form) {
    return postUrlEncoded(std::move(path), std::move(form));
}

QCoro::Task<std::optional<QByteArray>> GptDoctorRemoteDataSourceImpl::downloadHistory(qint64 id) {
    core::FormFields form;
    // The id goes in as a JSON number, not through formText.
    form.emplace_back(QStringLiteral("id"), Json(id));
    return postForBytes(QStringLiteral("app/medical/downloadDt"), std::move(form), false);
}

}  // namespace tovik::gpt_doctor
