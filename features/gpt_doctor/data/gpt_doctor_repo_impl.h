#pragma once
// The doctor repository: the request identity read from its providers at every call, and every
// failure turned into a plain result.
#include "features/gpt_doctor/data/gpt_doctor_remote_data_source.h"
#include "features/gpt_doctor/domain/gpt_doctor_repo.h"

namespace tovik::gpt_doctor {

class GptDoctorRepoImpl final : public GptDoctorRepo {
  public:
    GptDoctorRepoImpl(std::shared_ptr<GptDoctorRemoteDataSource> source,
                      assistant_kit::AssistantProviders providers);
    QCoro::Task<DoctorAnalysisResultEntity> startHealthAnalysis(QString prompt) override;
    QCoro::Task<DoctorAnalysisResultEntity> startBloodReportAnalysis(QString file) override;
    QCoro::Task<DoctorAnalysisResultEntity> startXrayReportAnalysis(QString file) override;
    QCoro::Task<QList<DoctorHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<std::optional<QString>> fetchHistoryDetail(qint64 id) override;
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override;
    QCoro::Task<bool> deleteHistory(qint64 id) override;
    // Replaces every provider; the key always comes from the stored client address, unless the
    // providers bring their own (tests).
    void updateProviders(assistant_kit::AssistantProviders providers) override;

  private:
    QCoro::Task<DoctorAnalysisResultEntity> analyse(core::FormFields form, DoctorAnalysisType type);

    std::shared_ptr<GptDoctorRemoteDataSource> _source;
    assistant_kit::AssistantProviders _p;
};

}  // namespace tovik::gpt_doctor
