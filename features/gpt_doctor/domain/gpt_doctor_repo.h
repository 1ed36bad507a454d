#pragma once
// What the doctor state holder asks of its data. No operation throws: failures come back as an
// error result, an empty list, none or false.
#include "features/assistant_kit/domain/history_repo.h"
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QByteArray>

namespace tovik::gpt_doctor {

class GptDoctorRepo : public assistant_kit::HistoryRepo<DoctorHistoryItemEntity> {
  public:
    virtual QCoro::Task<DoctorAnalysisResultEntity> startHealthAnalysis(QString prompt) = 0;
    virtual QCoro::Task<DoctorAnalysisResultEntity> startBloodReportAnalysis(QString file) = 0;
    virtual QCoro::Task<DoctorAnalysisResultEntity> startXrayReportAnalysis(QString file) = 0;
    virtual QCoro::Task<std::optional<QString>> fetchHistoryDetail(qint64 id) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) = 0;
};

}  // namespace tovik::gpt_doctor
