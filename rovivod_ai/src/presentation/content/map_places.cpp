/*
 * Turns the JSON of a map block into uniform place records. parseMapPlaces collects the candidate
 * elements and passes each object to placeRecord, which tries several key spellings per field and
 * fills gaps with null, empty text or a default. A record's link is built last, because it may
 * need the coordinates, title and address found before it. Exceptions raised while records are
 * built end in parseMapPlaces, which then returns an empty array.
 */
#include "rovivod_ai/src/presentation/content/map_places.h"

#include "platform/json/json.h"
#include "platform/json/json_getters.h"
#include "platform/text/number_text.h"
#include "platform/text/trim.h"

#include <QUrl>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

struct BadPlace : std::runtime_error {
    BadPlace() : std::runtime_error("place") {}
};

// The order of the keys is their priority, and a null counts as absent: {"title": null, "name":
// "Cafe"} gives "Cafe". The pointer refers into o and is valid only as long as o is.
const Json* present(const Json& o, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        auto it = o.find(k);
        if (it != o.end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

// Accepts numbers and numeric strings, so " 48.5 " gives 48.5, while "48,5", "inf" and "nan" give
// nothing.
std::optional<double> numberOf(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) {
        bool ok = false;
        const double d = text::trim(QString::fromStdString(v->get<std::string>())).toDouble(&ok);
        if (ok && std::isfinite(d)) return d;
    }
    return std::nullopt;
}

Json orNull(std::optional<double> d) {
    return d ? Json(*d) : Json(nullptr);
}

Json placeRecord(const Json& o) {
    Json r = Json::object();
    const Json* title = present(o, {"title", "name", "query"});
    r["title"] = text::trim(title ? json::asText(*title) : u"Location"_s).toStdString();
    const Json* address = present(o, {"address", "formatted_address", "vicinity"});
    r["address"] = text::trim(address ? json::asText(*address) : QString()).toStdString();

    std::optional<double> lat, lng;
    // Listed by priority, with the place object itself last. Latitude and longitude must come from
    // the same candidate, so halves of two different positions are never combined; a "location"
    // that is plain text is skipped.
    std::vector<const Json*> candidates = {present(o, {"coordinates"}), present(o, {"location"})};
    if (const Json* g = present(o, {"geometry"}); g && g->is_object())
        candidates.push_back(present(*g, {"location"}));
    candidates.push_back(present(o, {"position"}));
    candidates.push_back(present(o, {"coords"}));
    if (const Json* u = present(o, {"url"}); u && u->is_object()) candidates.push_back(u);
    candidates.push_back(&o);
    for (const Json* c : candidates) {
        if (!c || !c->is_object()) continue;
        const auto la = numberOf(present(*c, {"latitude", "lat", "lat_deg"}));
        const auto ln = numberOf(present(*c, {"longitude", "lng", "lon", "long", "lng_deg"}));
        if (la && ln) {
            lat = la;
            lng = ln;
            break;
        }
    }
    r["lat"] = orNull(lat);
    r["lng"] = orNull(lng);
    r["stars"] = orNull(numberOf(present(o, {"stars", "rating"})));
    if (const Json* count = present(o, {"userRatingCount", "rating_count", "reviews"})) {
        // Unlike the other fields, a count of the wrong type is not read as missing: the exception
        // makes parseMapPlaces drop the whole list.
        if (!count->is_number()) throw BadPlace();
        if (count->is_number_integer() && !count->is_number_unsigned()) {
            r["userRatingCount"] = count->get<qint64>();
        } else {
            // Truncated toward zero; out-of-range counts saturate rather than overflow.
            const double d = std::trunc(count->get<double>());
            // 12.9 becomes 12 and 1e30 becomes the largest qint64. The limit of 9.2e18 lies just
            // below 2^63, so the cast sees only values that fit.
            r["userRatingCount"] = d >= 9.2e18    ? std::numeric_limits<qint64>::max()
                                   : d <= -9.2e18 ? std::numeric_limits<qint64>::min()
                                                  : qint64(d);
        }
    } else {
        r["userRatingCount"] = nullptr;
    }
    const Json* phone = present(o, {"phone", "phone_number"});
    r["phone"] = text::trim(phone ? json::asText(*phone) : QString()).toStdString();
    QString url;
    // Blank strings and non-strings are passed over, so an object under "url", which may have
    // supplied the coordinates above, does not stop "mapUrl" from being used.
    for (const char* k : {"url", "mapUrl", "directions_url"}) {
        auto it = o.find(k);
        if (it != o.end() && it->is_string()) {
            const QString t = text::trim(QString::fromStdString(it->get<std::string>()));
            if (!t.isEmpty()) {
                url = t;
                break;
            }
        }
    }
    // An empty link or one with another scheme, such as geo:, is replaced by a map search, by
    // coordinates if both are known and otherwise by title and address.
    if (!url.startsWith(u"http"_s)) {
        QString query;
        if (lat && lng) {
            query = text::numberToString(*lat) + u","_s + text::numberToString(*lng);
        } else {
            // Trimming removes the joining space when the address is empty. "Café 5" is encoded as
            // Caf%C3%A9%205.
            const QString words = text::trim(QString::fromStdString(r["title"].get<std::string>()) + u" "_s +
                                             QString::fromStdString(r["address"].get<std::string>()));
            // encodeURIComponent: spaces as %20, never "+".
            query = QString::fromLatin1(QUrl::toPercentEncoding(words, "-_.!~*'()"));
        }
        url = u"https://www.google.com/maps/search/?api=1&query="_s + query;
    }
    r["url"] = url.toStdString();
    return r;
}

}  // namespace

Json parseMapPlaces(const QString& source) {
    const QString t = text::trim(source);
    if (t.isEmpty()) return Json::array();
    const auto decoded = json::parse(t);
    if (!decoded) return Json::array();
    std::vector<const Json*> elements;
    if (decoded->is_object()) {
        auto it = decoded->find("places");
        // An object whose "places" is missing or not an array is itself taken as the one place.
        if (it != decoded->end() && it->is_array()) {
            for (const Json& e : *it) elements.push_back(&e);
        } else {
            elements.push_back(&*decoded);
        }
    } else if (decoded->is_array()) {
        for (const Json& e : *decoded) elements.push_back(&e);
    }
    Json out = Json::array();
    try {
        for (const Json* e : elements) {
            if (e->is_object()) out.push_back(placeRecord(*e));
        }
    } catch (const std::exception&) {
        return Json::array();
    }
    return out;
}

}  // namespace tovik::rovivod_ai::chat
