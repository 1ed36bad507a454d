#pragma once
// The astrology repository: the request identity read from its providers at every call, reported
// errors raised as ServerException, replies turned into entities.
#include "features/assistant_kit/data/assistant_repo_base.h"
#include "features/gpt_astrology/data/gpt_astrology_remote_data_source.h"
#include "features/gpt_astrology/domain/gpt_astrology_repo.h"

namespace tovik::gpt_astrology {

// The fixed word the astrology requests send as "key".
inline constexpr char kAstrologyKeyWord[] = "astrology";

class GptAstrologyRepoImpl final
    : public assistant_kit::AssistantRepoBase<GptAstrologyRepo, GptAstrologyRemoteDataSource> {
  public:
    using AssistantRepoBase::AssistantRepoBase;
    QCoro::Task<NumerologyResultEntity> getNumerology(int day, int month, int year, QString name,
                                                      NumerologySubtype subtype) override;
    QCoro::Task<NatalChartResultEntity> getNatalChart(BirthData birth, NatalChartSubtype subtype) override;
    QCoro::Task<CompatibilityResultEntity> getCompatibility(BirthData first, BirthData partner,
                                                            CompatibilitySubtype subtype) override;
    QCoro::Task<TarotResultEntity> getTarot(QStringList cards) override;
    QCoro::Task<std::optional<GeocodingEntity>> getCoordinates(QString city, QString country) override;
    QCoro::Task<QList<AstrologyHistoryItemEntity>> fetchHistory() override;
    QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) override;
    QCoro::Task<bool> deleteHistory(qint64 id) override;
    AstrologySavedResult readSavedResult(AstrologyTabType tab, const QString& resultText) const override;

    // The session's identity as this server reads it: the fixed key word, and the account flag
    // as both auth and sub, each through the record encryption.
    assistant_kit::AssistantIdentity identity() const;

  private:
    QCoro::Task<std::optional<Json>> reading(QString path, core::FormFields form);
};

}  // namespace tovik::gpt_astrology
