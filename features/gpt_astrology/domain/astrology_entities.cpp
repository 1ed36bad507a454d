/*
 * Turns each kind of reading and its subtypes into the text shown, the icon path and a snake_case
 * type word, and goes the other way for saved readings, whose free texts are matched by keyword. A
 * separate helper turns a zone name and a local birth moment into hours from UTC. The functions
 * keep no state between calls apart from a constant keyword table, and unmatched input gets a
 * default instead of an error.
 */
#include "features/gpt_astrology/domain/astrology_entities.h"

#include <QDateTime>
#include <QTimeZone>

namespace tovik::gpt_astrology {

QString label(AstrologyTabType t) {
    // Numerology is the default branch here and in the two switches below, so a new enumerator
    // without its own case would take numerology's text, icon and type word.
    switch (t) {
        case AstrologyTabType::natalChart: return QStringLiteral("Natal Chart");
        case AstrologyTabType::compatibility: return QStringLiteral("Compatibility");
        case AstrologyTabType::tarotPredictions: return QStringLiteral("Tarot Predictions");
        default: return QStringLiteral("Numerology");
    }
}

QString iconAsset(AstrologyTabType t) {
    switch (t) {
        case AstrologyTabType::natalChart: return QStringLiteral("assets/svgs/astro_natal_chart.svg");
        case AstrologyTabType::compatibility: return QStringLiteral("assets/svgs/astro_compatibility.svg");
        case AstrologyTabType::tarotPredictions: return QStringLiteral("assets/svgs/astro_tarot_predictions.svg");
        default: return QStringLiteral("assets/svgs/astro_numerology.svg");
    }
}

QString apiType(AstrologyTabType t) {
    switch (t) {
        case AstrologyTabType::natalChart: return QStringLiteral("natal_chart");
        case AstrologyTabType::compatibility: return QStringLiteral("compatibility");
        case AstrologyTabType::tarotPredictions: return QStringLiteral("tarot_predictions");
        default: return QStringLiteral("numerology");
    }
}

QString label(NumerologySubtype s) {
    return s == NumerologySubtype::expressionNumber ? QStringLiteral("Expression Number")
                                                    : QStringLiteral("Life Path Number");
}
QString apiType(NumerologySubtype s) {
    return s == NumerologySubtype::expressionNumber ? QStringLiteral("expression_number")
                                                    : QStringLiteral("lifepath_number");
}
QString label(NatalChartSubtype s) {
    return s == NatalChartSubtype::westernHoroscope ? QStringLiteral("Western Horoscope")
                                                    : QStringLiteral("Western Chart Data");
}
QString apiType(NatalChartSubtype s) {
    return s == NatalChartSubtype::westernHoroscope ? QStringLiteral("western_horoscope")
                                                    : QStringLiteral("western_chart_data");
}
QString label(CompatibilitySubtype s) {
    return s == CompatibilitySubtype::romanticForecastCouple ? QStringLiteral("Romantic Forecast Couple")
                                                             : QStringLiteral("Love Compatibility");
}
QString apiType(CompatibilitySubtype s) {
    return s == CompatibilitySubtype::romanticForecastCouple ? QStringLiteral("romantic_forecast_couple")
                                                             : QStringLiteral("love_compatibility");
}

AstrologyTabType resolveTab(const std::optional<QString>& type, const std::optional<QString>& subtype) {
    // A missing text becomes an empty one, which contains no keyword; with both missing the result
    // is numerology.
    const QString t = type.value_or(QString()).trimmed().toLower();
    const QString s = subtype.value_or(QString()).trimmed().toLower();
    struct Rule {
        AstrologyTabType tab;
        QStringList words;
    };
    static const Rule rules[] = {
        {AstrologyTabType::tarotPredictions, {QStringLiteral("tarot")}},
        {AstrologyTabType::natalChart,
         {QStringLiteral("natal"), QStringLiteral("western"), QStringLiteral("horoscope"), QStringLiteral("chart")}},
        {AstrologyTabType::compatibility,
         {QStringLiteral("compat"), QStringLiteral("love"), QStringLiteral("romantic"), QStringLiteral("couple")}},
        {AstrologyTabType::numerology,
         {QStringLiteral("numerolog"), QStringLiteral("lifepath"), QStringLiteral("expression")}},
    };
    // Rules are tried in table order, and within one rule the type is searched before the subtype.
    // An earlier rule's subtype match therefore beats a later rule's type match: type
    // "compatibility" with subtype "western_horoscope" gives natalChart, while a missing type with
    // "love_compatibility" passes the first two rules and gives compatibility.
    for (const Rule& r : rules) {
        for (const QString& w : r.words)
            if (t.contains(w)) return r.tab;
        for (const QString& w : r.words)
            if (s.contains(w)) return r.tab;
    }
    for (AstrologyTabType tab : kAstrologyTabs) {
        const QString api = apiType(tab).toLower();
        if (api == t || api == s) return tab;
    }
    return AstrologyTabType::numerology;
}

bool PlanetEntity::isRetrograde() const {
    // The comparison is case-sensitive, so "True" and "yes" count as not retrograde, as does a
    // missing value.
    return isRetro && (*isRetro == QLatin1String("true") || *isRetro == QLatin1String("1") ||
                       *isRetro == QLatin1String("Yes"));
}

double utcOffsetHours(const QString& zone, const QDate& date, int hour, int minute) {
    const QByteArray id = zone.trimmed().toUtf8();
    if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id)) return kFallbackUtcOffset;
    const QTimeZone tz(id);
    if (!tz.isValid()) return kFallbackUtcOffset;
    const QDateTime at(date, QTime(hour, minute), tz);
    // The offset is the one in force at that moment, so daylight saving counts: New York gives
    // -14400 s, or -4.0, in July and -5.0 in January. Dividing by a floating-point 3600.0 keeps
    // part hours, as in 19800 s giving 5.5.
    return tz.offsetFromUtc(at) / 3600.0;
}

}  // namespace tovik::gpt_astrology
