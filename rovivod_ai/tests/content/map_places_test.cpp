#include "rovivod_ai/src/widgets/chat/content/map_places.h"

#include "platform/json/json.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tovik;
using namespace tovik::rovivod_ai::chat;

namespace {

TEST(MapPlaces, ShapesAndRecords) {
    const Json two = parseMapPlaces(
        uR"([{"name":" Cafe A ","formatted_address":"1 Main St","geometry":{"location":{"lat":48.85,"lng":2.35}}},
            {"name":"Cafe B","geometry":{"location":{"lat":48.86,"lng":2.34}},"rating":4.5,"rating_count":12}])"_s);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(
        two[0].dump(),
        R"({"title":"Cafe A","address":"1 Main St","lat":48.85,"lng":2.35,"stars":null,"userRatingCount":null,)"
        R"("phone":"","url":"https://www.google.com/maps/search/?api=1&query=48.85,2.35"})");
    EXPECT_EQ(two[1]["userRatingCount"], 12);
    EXPECT_EQ(two[1]["stars"], 4.5);

    const Json one = parseMapPlaces(uR"({"latitude":" 13 ","longitude":"100.5","url":"geo:1"})"_s);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["title"], "Location");
    EXPECT_EQ(one[0]["url"], "https://www.google.com/maps/search/?api=1&query=13.0,100.5");

    const Json byName = parseMapPlaces(uR"({"places":[{"title":"","address":"Rue de l'Été 2"}, 5]})"_s);
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[0]["title"], "");
    EXPECT_EQ(byName[0]["lat"], nullptr);
    EXPECT_EQ(byName[0]["url"],
              "https://www.google.com/maps/search/?api=1&query=Rue%20de%20l'%C3%89t%C3%A9%202");
    EXPECT_EQ(parseMapPlaces(uR"({"url":"https://maps.example/x","coords":{"lat":"x","lng":1}})"_s)[0]["url"],
              "https://maps.example/x");
}

TEST(MapPlaces, FailuresGiveNoPlaces) {
    for (const QString& bad : {u""_s, u"not json"_s, u"42"_s, u"[1, 2]"_s,
                               uR"([{"name":"A"},{"name":"B","reviews":[{"text":"good"}]}])"_s}) {
        EXPECT_TRUE(parseMapPlaces(bad).empty()) << bad.toStdString();
    }
}

}  // namespace
