#pragma once
// The astrology API's request forms (fields in the order the server reads them), its reply
// readers, and the geocoding query and reply.
#include "core/network/http_engine.h"
#include "features/gpt_astrology/domain/gpt_astrology_repo.h"

namespace tovik::gpt_astrology {

// A real in its shortest decimal form, a whole one with ".0" (28.6139, 5.5, 77.0).
QString realText(double value);

core::FormFields numerologyForm(const assistant_kit::AssistantIdentity& id, NumerologySubtype subtype,
                                int day, int month, int year, const QString& fullName);
core::FormFields natalChartForm(const assistant_kit::AssistantIdentity& id, NatalChartSubtype subtype,
                                const BirthData& birth);
core::FormFields compatibilityForm(const assistant_kit::AssistantIdentity& id, CompatibilitySubtype subtype,
                                   const BirthData& first, const BirthData& partner);
core::FormFields tarotForm(const assistant_kit::AssistantIdentity& id, const QString& love,
                           const QString& career, const QString& finance);

// Any reply to a string-keyed map: a map as it is, a text decoded from its first "{" (a text
// without one, a list or nothing give the empty map). Text that does not decode from there, or
// nests too deep, raises AstrologyFormatError.
Json normalizeJson(const Json& reply);

// One reading reply: its error text and its result object, when there is one. A status code that
// is not an integer raises AstrologyFormatError.
struct ReadingReply {
    std::optional<QString> error;
    std::optional<Json> result;
};
ReadingReply readReadingReply(const Json& map);

// The kinds' result objects; a number where a number must be, that is not one, raises
// AstrologyFormatError. Unknown keys are ignored, list elements that are not objects skipped.
NumerologyResultEntity readNumerologyResult(const Json& object);
NatalChartResultEntity readNatalChartResult(const Json& object);
CompatibilityResultEntity readCompatibilityResult(const Json& object);
TarotResultEntity readTarotResult(const Json& object);

// A saved reading's result text as the repository reads it (GptAstrologyRepo::readSavedResult).
AstrologySavedResult readSavedReading(AstrologyTabType tab, const QString& resultText);

QList<AstrologyHistoryItemEntity> readHistory(const Json& map);
// "status" "success", or "statusCode" / "status_code" the integer 200.
bool readDeleted(const Json& map);

// "name=" city,country as one query value (space "+", everything else but unreserved characters
// percent-encoded), then count, language and format.
QString geocodingQuery(const QString& city, const QString& country, int count = 1,
                       const QString& language = QStringLiteral("en"), const QString& format = QStringLiteral("json"));
// The first result that has both coordinates; none without one.
std::optional<GeocodingEntity> readGeocoding(const Json& map);

// The card's number from its image address: the last path segment up to its first ".".
QString extractCardId(const QString& url);

}  // namespace tovik::gpt_astrology
