#pragma once
// The doctor repository: the request identity read from its providers at every call, and every
// failure turned into a plain result.
#include "features/assistant_kit/data/assistant_repo_base.h"
#include "features/gpt_doctor/data/gpt_doctor_remote_data_source.h"
#include "features/gpt_doctor/domain/gpt_doctor_repo.h"

namespace tovik::gpt_doctor {

// The key always comes from the stored client address, unless the providers bring their own (tests).
class GptDoctorRepoImpl final
    : public assistant_kit::AssistantRepoBase<GptDoctorRepo, GptDoctorRemoteDataSource,
                                              assistant_kit::StoredKey::whenMissing> {
  public:
    using AssistantRepoBase::AssistantRepoBase;
    QCoro::Task<DoctorAnalysisResultEntity> startHealthAnalysis(QString prompt) override;
    QCoro::Task<DoctorAnalysisResultEntity> startBloodReportAnalysis(QString file) override;
    QCoro::Task<DoctorAnalysisResultEntity> startXrayReportAnalysis(QString file) override;
    QCoro::Task<QList<DoctorHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<std::optional<QString>> fetchHistoryDetail(qint64 id) override;
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override;
    QCoro::Task<bool> deleteHistory(qint64 id) override;

  private:
    QCoro::Task<DoctorAnalysisResultEntity> analyse(core::FormFields form, DoctorAnalysisType type);
};

}  // namespace tovik::gpt_doctor
