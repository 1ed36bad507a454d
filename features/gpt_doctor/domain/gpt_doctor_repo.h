#pragma once
// What the doctor state holder asks of its data. No operation throws: failures come back as an
// error result, an empty list, none or false.
#include "features/gpt_doctor/domain/doctor_entities.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>

namespace tovik::gpt_doctor {

using TextProvider = std::function<QString()>;
using FlagProvider = std::function<bool()>;
using Encryptor = std::function<QString(const QString&)>;

// In the order the route table hands them over.
struct DoctorProviders {
    Encryptor authEncryptor;
    FlagProvider isSignedIn, accountFlag;
    Encryptor subEncryptor;
    TextProvider uid, userId;
    TextProvider key;  // the stored client address through the query scrambler
};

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
    virtual void updateProviders(DoctorProviders providers) = 0;
};

}  // namespace tovik::gpt_doctor
