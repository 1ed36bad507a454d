#pragma once
// What the astrology state holder asks of its data. The client's exceptions pass through; a reply
// that reports an error raises ServerException with its text, and one that cannot be read raises
// AstrologyFormatError.
#include "features/assistant_kit/domain/history_repo.h"
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QByteArray>

#include <functional>
#include <stdexcept>

namespace tovik::gpt_astrology {

// One person's birth moment and place; `tzone` is the place's UTC offset in hours then.
struct BirthData {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    double latitude = 0, longitude = 0, tzone = kFallbackUtcOffset;
};

// A reply that cannot be read as the reading it should be; its message is shown as it stands.
class AstrologyFormatError : public std::runtime_error {
  public:
    explicit AstrologyFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A saved reading's result read as its kind of reading: the field of that kind is set.
struct AstrologySavedResult {
    std::optional<NumerologyResultEntity> numerology;
    std::optional<NatalChartResultEntity> natalChart;
    std::optional<CompatibilityResultEntity> compatibility;
    std::optional<TarotResultEntity> tarot;
};

class GptAstrologyRepo : public assistant_kit::HistoryRepo<AstrologyHistoryItemEntity> {
  public:
    virtual QCoro::Task<NumerologyResultEntity> getNumerology(int day, int month, int year, QString name,
                                                              NumerologySubtype subtype) = 0;
    virtual QCoro::Task<NatalChartResultEntity> getNatalChart(BirthData birth, NatalChartSubtype subtype) = 0;
    virtual QCoro::Task<CompatibilityResultEntity> getCompatibility(BirthData first, BirthData partner,
                                                                    CompatibilitySubtype subtype) = 0;
    // Fewer than three cards raise AstrologyFormatError without a request.
    virtual QCoro::Task<TarotResultEntity> getTarot(QStringList cards) = 0;
    virtual QCoro::Task<std::optional<GeocodingEntity>> getCoordinates(QString city, QString country) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> downloadHistory(qint64 id) = 0;
    // A saved reading's result text read as a reading of `tab`: the object it decodes to, or its
    // "result" (else "Result") object when it has one. Text that is no object raises
    // AstrologyFormatError, as does an object that does not read as the kind.
    virtual AstrologySavedResult readSavedResult(AstrologyTabType tab, const QString& resultText) const = 0;
};

}  // namespace tovik::gpt_astrology
