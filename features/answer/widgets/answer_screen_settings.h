#pragma once
// The outside services the answer screen's cards use, as settings: the favicon service, the
// logo service whose images are skipped, the map tile template, the maps directions host and the
// map attribution page. Each can be overridden by the environment (TOVIK_FAVICON_SERVICE,
// TOVIK_LOGO_SERVICE_HOST, TOVIK_TILE_URL, TOVIK_MAPS_HOST, TOVIK_MAP_ATTRIBUTION_URL) or by
// set() in tests; ./dev run points the first three at the stand-in.
#include <QString>

namespace tovik::answer {

struct AnswerScreenSettings {
    QString faviconService;     // called as service + "?domain=" + host + "&sz=64"
    QString logoServiceHost;    // images on this host are not used as favicons
    QString tileUrlTemplate;    // with {z}, {x} and {y}
    QString mapsHost;           // "https://host" of the directions links
    QString mapAttributionUrl;  // the tile data's copyright page
    QString userAgent;          // of tile requests: the tile component and the app's identifier

    static const AnswerScreenSettings& current();
    static void set(const AnswerScreenSettings& settings);
    static AnswerScreenSettings defaults();
};

}  // namespace tovik::answer
