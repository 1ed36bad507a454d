// The places of a map block: read leniently from the shapes agents write (a "places" list, one
// object, a list of search results), each with a link that opens it in a maps application.
#pragma once

#include "platform/json/json_fwd.h"

#include <QString>

namespace tovik::rovivod_ai::chat {

// A JSON array of place records {"title", "address", "lat", "lng", "stars", "userRatingCount",
// "phone", "url"}; empty on any failure, never throws.
Json parseMapPlaces(const QString& source);

}  // namespace tovik::rovivod_ai::chat
