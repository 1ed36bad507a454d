#pragma once
// The doctor assistant's calls on the main API, each authenticated: the analyses as multipart
// forms, the record calls form-encoded, the record PDF through the download client.
#include "features/assistant_kit/data/assistant_remote.h"
#include "features/gpt_doctor/data/doctor_wire.h"

#include <QCoroTask>

#include <memory>

namespace tovik::gpt_doctor {

class GptDoctorRemoteDataSource {
  public:
    virtual ~GptDoctorRemoteDataSource() = default;
    // Each gives the reply body as the client decoded it; the client's exceptions pass.
    virtual QCoro::Task<Json> startAnalysis(core::FormFields form) = 0;
    virtual QCoro::Task<Json> postForm(QString path, core::FormFields form) = 0;
    // The bytes of a 200 answer with a body; else none.
    virtual QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) = 0;
};

class GptDoctorRemoteDataSourceImpl final : public GptDoctorRemoteDataSource, assistant_kit::AssistantRemote {
  public:
    using AssistantRemote::AssistantRemote;
    QCoro::Task<Json> startAnalysis(core::FormFields form) override;
    QCoro::Task<Json> postForm(QString path, core::FormFields form) override;
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override;
};

}  // namespace tovik::gpt_doctor
