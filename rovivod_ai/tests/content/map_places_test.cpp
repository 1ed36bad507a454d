/*
 * Checks how loosely shaped place data is turned into a uniform JSON array of records.
 * parseMapPlaces accepts a list, an object with a "places" list or a single place, and for each
 * field tries several source keys. Missing details become null, empty text or a built search link,
 * while unusable input gives an empty array. The later tests go through single fields and then the
 * inputs that void the whole result.
 */
#include "rovivod_ai/src/presentation/content/map_places.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai::chat;

namespace {

TEST(MapPlaces, ShapesAndRecords) {
    const Json two = parseMapPlaces(
        uR"([{"name":" Cafe A ","formatted_address":"1 Main St","geometry":{"location":{"lat":48.85,"lng":2.35}}},
            {"name":"Cafe B","geometry":{"location":{"lat":48.86,"lng":2.34}},"rating":4.5,"rating_count":12}])"_s);
    ASSERT_EQ(two.size(), 2u);
    // Comparing the dumped text fixes the key order and the number format as well as the values.
    EXPECT_EQ(
        two[0].dump(),
        R"({"title":"Cafe A","address":"1 Main St","lat":48.85,"lng":2.35,"stars":null,"userRatingCount":null,)"
        R"("phone":"","url":"https://www.google.com/maps/search/?api=1&query=48.85,2.35"})");
    EXPECT_EQ(two[1]["userRatingCount"], 12);
    EXPECT_EQ(two[1]["stars"], 4.5);

    // Padded number text is trimmed and parsed, a missing title becomes "Location", and the "geo:"
    // URL gives way to a search link.
    const Json one = parseMapPlaces(uR"({"latitude":" 13 ","longitude":"100.5","url":"geo:1"})"_s);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["title"], "Location");
    EXPECT_EQ(one[0]["url"], "https://www.google.com/maps/search/?api=1&query=13.0,100.5");

    const Json byName = parseMapPlaces(uR"({"places":[{"title":"","address":"Rue de l'Été 2"}, 5]})"_s);
    // The bare 5 is dropped without harming its neighbour.
    ASSERT_EQ(byName.size(), 1u);
    // An empty title stays empty; the "Location" default is for a missing one.
    EXPECT_EQ(byName[0]["title"], "");
    EXPECT_EQ(byName[0]["lat"], nullptr);
    // Without coordinates the link searches by address, percent-encoded as UTF-8.
    EXPECT_EQ(byName[0]["url"],
              "https://www.google.com/maps/search/?api=1&query=Rue%20de%20l'%C3%89t%C3%A9%202");
    EXPECT_EQ(parseMapPlaces(uR"({"url":"https://maps.example/x","coords":{"lat":"x","lng":1}})"_s)[0]["url"],
              "https://maps.example/x");
}

TEST(MapPlaces, FailuresGiveNoPlaces) {
    // In the last input "reviews" is a list where a count is expected, and that one record
    // discards the valid "A" as well.
    for (const QString& bad : {u""_s, u"not json"_s, u"42"_s, u"[1, 2]"_s,
                               uR"([{"name":"A"},{"name":"B","reviews":[{"text":"good"}]}])"_s}) {
        EXPECT_TRUE(parseMapPlaces(bad).empty()) << bad.toStdString();
    }
}

// One field of the single record read from `source`.
struct FieldCase {
    const char* name;
    QString source;
    // Key in the finished record, not in the source: "rating_count", for instance, is read back as
    // "userRatingCount".
    const char* key;
    Json expected;
};

TEST(MapPlaces, FieldReading) {
    // Rows with two candidates fix the precedence between source keys. A coordinate source has to
    // supply both halves: "location" with just a latitude is passed over, and "position" gives the
    // longitude 6. Counts drop their fraction, so 12.9 becomes 12 and -3.7 becomes -3, and 1e300
    // stops at the largest 64-bit value.
    const std::vector<FieldCase> cases = {
        {"null counts as absent", uR"({"title":null,"name":" Bar ","query":"q"})"_s, "title", "Bar"},
        {"number title keeps its text form", uR"({"title":5.0})"_s, "title", "5.0"},
        {"whole number title", uR"({"name":12})"_s, "title", "12"},
        {"vicinity after formatted_address", uR"({"vicinity":" Old Town "})"_s, "address", "Old Town"},
        {"coordinates before location",
         uR"({"coordinates":{"lat":1,"lng":2},"location":{"lat":3,"lng":4}})"_s, "lat", 1.0},
        {"half a pair falls through", uR"({"location":{"lat":3},"position":{"latitude":5,"lon":6}})"_s, "lng",
         6.0},
        {"geometry that is not an object", uR"({"geometry":"x","lat":7,"long":8})"_s, "lat", 7.0},
        {"url object as a candidate", uR"({"url":{"lat_deg":9,"lng_deg":10}})"_s, "lng", 10.0},
        {"unparsable text gives no coordinate", uR"({"lat":"north","lng":1})"_s, "lat", nullptr},
        {"stars from rating text", uR"({"rating":" 4.5 "})"_s, "stars", 4.5},
        {"stars of another type", uR"({"stars":true})"_s, "stars", nullptr},
        {"count truncated", uR"({"reviews":12.9})"_s, "userRatingCount", 12},
        {"negative count truncated toward zero", uR"({"rating_count":-3.7})"_s, "userRatingCount", -3},
        {"huge count saturates", uR"({"userRatingCount":1e300})"_s, "userRatingCount",
         std::numeric_limits<qint64>::max()},
        {"phone number", uR"({"phone_number":" +33 1 "})"_s, "phone", "+33 1"},
        {"blank url skipped", uR"({"url":"  ","mapUrl":" https://m.example/a "})"_s, "url",
         "https://m.example/a"},
        {"url of another type skipped", uR"({"url":7,"directions_url":"http://d.example"})"_s, "url",
         "http://d.example"},
        {"shortest numbers in the search link", uR"({"lat":-0.5,"lng":"13"})"_s, "url",
         "https://www.google.com/maps/search/?api=1&query=-0.5,13.0"},
        {"query is a URI component", uR"({"name":"A&B + C#1","address":"50%"})"_s, "url",
         "https://www.google.com/maps/search/?api=1&query=A%26B%20%2B%20C%231%2050%25"},
        {"no title, no address", uR"({})"_s, "url",
         "https://www.google.com/maps/search/?api=1&query=Location"},
        {"places that is not a list is a place", uR"({"places":{"lat":1},"name":"Self"})"_s, "title", "Self"},
    };
    for (const FieldCase& c : cases) {
        const Json places = parseMapPlaces(c.source);
        // Guards places[0] and shows that even an empty object yields one record.
        ASSERT_EQ(places.size(), 1u) << c.name;
        EXPECT_EQ(places[0][c.key], c.expected) << c.name << ": " << places[0].dump();
    }
}

// A count given as text voids the whole list, although a rating given as text is parsed.
TEST(MapPlaces, TextCountAndHostileNestingGiveNoPlaces) {
    EXPECT_TRUE(
        parseMapPlaces(uR"([{"name":"A","lat":1,"lng":2},{"name":"B","rating_count":"12"}])"_s).empty());
    // The brackets balance, so depth is the difficulty: code recursing once per level could
    // exhaust the stack before returning.
    EXPECT_TRUE(parseMapPlaces(QString(100000, u'[') + QString(100000, u']')).empty());
}

}  // namespace
