#pragma once
// The astrology repository: the request identity read from its providers at every call, reported
// errors raised as ServerException, replies turned into entities.
#include "features/gpt_astrology/data/gpt_astrology_remote_data_source.h"
#include "features/gpt_astrology/domain/gpt_astrology_repo.h"

namespace tovik::gpt_astrology {

// The fixed word the astrology requests send as "key".
inline constexpr char kAstrologyKeyWord[] = "astrology";

class GptAstrologyRepoImpl final : public GptAstrologyRepo {
  public:
    GptAstrologyRepoImpl(std::shared_ptr<GptAstrologyRemoteDataSource> source, AstrologyProviders providers);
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
    void updateProviders(AstrologyProviders providers) override;
    AstrologySavedResult readSavedResult(AstrologyTabType tab, const QString& resultText) const override;

    AstrologyIdentity identity() const;
    // The user id, else the uid, trimmed.
    QString historyUserId() const;

  private:
    QCoro::Task<std::optional<Json>> reading(QString path, core::FormFields form);

    std::shared_ptr<GptAstrologyRemoteDataSource> _source;
    AstrologyProviders _p;
};

// The route table's providers: the session's uid and user id, the fixed key word, the account
// flag and the record encryption.
AstrologyProviders sessionAstrologyProviders();

}  // namespace tovik::gpt_astrology
