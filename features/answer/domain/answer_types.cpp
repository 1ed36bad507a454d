/*
 * Turns the answer engine's enums and stream events into readable names, and reads and writes a
 * map place and its coordinates as JSON. The enum names share one helper, which pairs a type name
 * with a table indexed by the enum's value. Reading is lenient: a number that is missing or of
 * another type becomes an empty optional or zero instead of an error, and writing puts null where
 * coordinates are absent. The functions keep no state between calls.
 */
#include "features/answer/domain/answer_types.h"

#include "features/answer/domain/answer_stream_event.h"
#include "platform/json/json.h"
#include "platform/json/json_getters.h"

namespace tovik::answer {
namespace {

// Taking the table by array reference lets N be deduced, so a value past its end gives "?" instead
// of a read outside the table: with three prompt kinds, value 3 becomes AnswerPromptKind.? and
// nothing is read at index 3.
template <typename E, size_t N>
QString enumText(const char* type, E v, const char* const (&names)[N]) {
    const size_t i = size_t(v);
    return QString::fromLatin1(type) + u'.' + QString::fromLatin1(i < N ? names[i] : "?");
}

// Integers are accepted as well as fractions, but a JSON string that holds a number is not parsed
// and gives nullopt.
std::optional<double> number(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

}  // namespace

QString toString(AnswerLoadPhase v) {
    // The enum's value is the index, so the names must keep the enum's declaration order; a value
    // inserted in the middle of the enum alone would shift the names after it.
    static const char* const n[] = {"none",        "searchingSources",  "sourcesFound", "findingImages",
                                    "imagesFound", "usingGatheredInfo", "writing"};
    return enumText("AnswerLoadPhase", v, n);
}
QString toString(AnswerEntryStatus v) {
    static const char* const n[] = {"answering", "done",    "stopped",   "failed",
                                    "blocked",   "notSafe", "guestLimit"};
    return enumText("AnswerEntryStatus", v, n);
}
QString toString(AnswerPromptKind v) {
    static const char* const n[] = {"text", "image", "video"};
    return enumText("AnswerPromptKind", v, n);
}

// The other source wins wherever it has text, and this one fills the gaps, so an empty incoming
// field cannot erase a known one: title "A" merged with an empty title stays "A", and merged with
// "B" becomes "B".
AnswerSource AnswerSource::merge(const AnswerSource& o) const {
    auto pick = [](const QString& mine, const QString& theirs) { return theirs.isEmpty() ? mine : theirs; };
    return AnswerSource{pick(url, o.url),     pick(siteName, o.siteName),       pick(domain, o.domain),
                        pick(title, o.title), pick(description, o.description), pick(favicon, o.favicon)};
}

Coordinates Coordinates::fromJson(const Json& map) {
    return Coordinates{number(map, "latitude"), number(map, "longitude")};
}

Json Coordinates::toJson() const {
    Json j = Json::object();
    // An absent number is written as null, which number() reads back as absent.
    j["latitude"] = latitude ? Json(*latitude) : Json(nullptr);
    j["longitude"] = longitude ? Json(*longitude) : Json(nullptr);
    return j;
}

MapData MapData::fromJson(const Json& map) {
    MapData m;
    const Json* c = json::member(map, "coordinates");
    // Null or any other type than an object leaves the coordinates unset, while an empty object
    // gives coordinates with both numbers absent.
    if (c && c->is_object()) m.coordinates = Coordinates::fromJson(*c);
    m.placeId = json::getText(map, "place_id");
    m.title = json::getText(map, "title");
    m.url = json::getText(map, "url");
    const Json* paid = json::member(map, "paid");
    // Only a JSON true counts; the string "true" or the number 1 reads as not paid.
    m.paid = paid && paid->is_boolean() && paid->get<bool>();
    m.address = json::getText(map, "address");
    m.stars = number(map, "stars").value_or(0);
    m.phone = json::getText(map, "phone");
    m.type = json::getText(map, "type");
    m.photo = json::getText(map, "photo");
    m.mapUrl = json::getText(map, "mapUrl");
    m.userRatingCount = json::getInt(map, "userRatingCount", 0);
    return m;
}

Json MapData::toJson() const {
    auto s = [](const QString& t) { return Json(json::toStdString(t)); };
    Json j = Json::object();
    j["coordinates"] = coordinates ? coordinates->toJson() : Json(nullptr);
    j["place_id"] = s(placeId);
    j["title"] = s(title);
    j["url"] = s(url);
    j["paid"] = paid;
    j["address"] = s(address);
    j["stars"] = double(stars);
    j["phone"] = s(phone);
    j["type"] = s(type);
    j["photo"] = s(photo);
    j["mapUrl"] = s(mapUrl);
    j["userRatingCount"] = userRatingCount;
    return j;
}

QString eventTypeName(const AnswerStreamEvent& event) {
    static const char* const names[] = {"AnswerTextUpdated",
                                        "AnswerTextCompleted",
                                        "AnswerSourcesReceived",
                                        "AnswerImagesReceived",
                                        "AnswerProductsReceived",
                                        "AnswerFollowUpsReceived",
                                        "AnswerChatIdReceived",
                                        "AnswerDeepResearchTitleReceived",
                                        "AnswerDeepResearchDescriptionReceived",
                                        "AnswerMapDataReceived",
                                        "AnswerBlocked",
                                        "AnswerRestricted",
                                        "AnswerLimitReached",
                                        "AnswerPayloadFinished",
                                        "AnswerCompleted",
                                        "AnswerUploadProgressed"};
    // Stops the build when an event type is added without a name. It compares only the counts, so
    // the names must also follow the order of the variant's alternatives, because index() picks
    // the name.
    static_assert(std::size(names) == std::variant_size_v<AnswerStreamEvent>);
    return QString::fromLatin1(names[event.index()]);
}

}  // namespace tovik::answer
