#pragma once
// The astrology assistant's vocabulary: the four kinds of reading with their subtypes, the
// readings themselves, a saved reading and a geocoded place.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::gpt_astrology {

enum class AstrologyTabType { numerology, natalChart, compatibility, tarotPredictions };
inline constexpr AstrologyTabType kAstrologyTabs[] = {AstrologyTabType::numerology, AstrologyTabType::natalChart,
                                                      AstrologyTabType::compatibility,
                                                      AstrologyTabType::tarotPredictions};

enum class NumerologySubtype { lifepathNumber, expressionNumber };
enum class NatalChartSubtype { westernChartData, westernHoroscope };
enum class CompatibilitySubtype { loveCompatibility, romanticForecastCouple };

QString label(AstrologyTabType t);
QString iconAsset(AstrologyTabType t);
QString apiType(AstrologyTabType t);
QString label(NumerologySubtype s);
QString apiType(NumerologySubtype s);
QString label(NatalChartSubtype s);
QString apiType(NatalChartSubtype s);
QString label(CompatibilitySubtype s);
QString apiType(CompatibilitySubtype s);

// The tab of a saved reading from its type and subtype texts: keywords of the type before those
// of the subtype, tarot first, then natal, compatibility, numerology; numerology when none fits.
AstrologyTabType resolveTab(const std::optional<QString>& type, const std::optional<QString>& subtype);

struct PlanetEntity {
    std::optional<QString> name;
    std::optional<double> fullDegree, normDegree;
    std::optional<QString> isRetro;  // as the reply gave it
    std::optional<QString> sign, signLord;
    std::optional<int> house;
    // "true", "1" or "Yes", exactly.
    bool isRetrograde() const;
    bool operator==(const PlanetEntity&) const = default;
};

struct HouseEntity {
    std::optional<int> number;
    std::optional<QString> sign;
    std::optional<double> startDegree, endDegree;
    bool operator==(const HouseEntity&) const = default;
};

struct NatalChartResultEntity {
    QList<PlanetEntity> planets;
    QList<HouseEntity> houses;
    std::optional<double> ascendant;
    bool operator==(const NatalChartResultEntity&) const = default;
};

struct NumerologyResultEntity {
    std::optional<QString> name;
    std::optional<QDate> birthDate;
    std::optional<int> number;
    QStringList report;
    bool operator==(const NumerologyResultEntity&) const = default;
};

struct CompatibilityResultEntity {
    QStringList loveReport, romanticForecast;
    bool operator==(const CompatibilityResultEntity&) const = default;
};

struct TarotResultEntity {
    std::optional<QString> love, career, finance;
    QStringList selectedCards;  // empty for a saved reading
    bool operator==(const TarotResultEntity&) const = default;
};

struct AstrologyHistoryItemEntity {
    qint64 id = 0;
    std::optional<QString> type, subtype, date, uploadedAt;
    std::optional<QString> result;  // the saved reading as JSON text
    AstrologyTabType tab() const { return resolveTab(type, subtype); }
    bool operator==(const AstrologyHistoryItemEntity&) const = default;
};

struct GeocodingEntity {
    double latitude = 0, longitude = 0;
    QString timezone;  // the place's IANA zone, when the geocoder named one
    bool operator==(const GeocodingEntity&) const = default;
};

// The place's offset from UTC in hours at that local date and time, from its IANA zone; 5.5 when
// the zone is unknown to the system's zone data.
double utcOffsetHours(const QString& zone, const QDate& date, int hour, int minute);
inline constexpr double kFallbackUtcOffset = 5.5;

}  // namespace tovik::gpt_astrology
