#pragma once
// What the doctor state holder asks of its data. No operation throws: failures come back as an
// error result, an empty list, none or false.
#include "features/assistant_kit/domain/assistant_identity.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QByteArray>
#include <QCoroTask>

namespace tovik::gpt_doctor {

class GptDoctorRepo {
  public:
    virtual ~GptDoctorRepo() = default;
    virtual QCoro::Task<DoctorAnalysisResultEntity> startHealthAnalysis(QString prompt) = 0;
    virtual QCoro::Task<DoctorAnalysisResultEntity> startBloodReportAnalysis(QString file) = 0;
    virtual QCoro::Task<DoctorAnalysisResultEntity> startXrayReportAnalysis(QString file) = 0;
    virtual QCoro::Task<QList<DoctorHistoryItemEntity>> fetchHistory() = 0;
    virtual QCoro::Task<std::optional<QString>> fetchHistoryDetail(qint64 id) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) = 0;
    virtual QCoro::Task<bool> deleteHistory(qint64 id) = 0;
    virtual void updateProviders(assistant_kit::AssistantProviders providers) = 0;
};

}  // namespace tovik::gpt_doctor
