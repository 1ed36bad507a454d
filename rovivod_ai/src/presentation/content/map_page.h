// The page of a map block: the places drawn with the bundled map library on tiles from the tile
// setting, or listed as cards when there are no coordinates or no library; and which navigations
// of that page may load inside its web view.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace tovik::rovivod_ai::chat {

struct MapPageSources {
    QString libraryScriptUrl;  // the map library's script, served by the app (never a CDN)
    QString libraryStyleUrl;   // and its style sheet
    QString tileUrlTemplate;   // with {z}, {x} and {y}
    QString attributionUrl;    // the tile data's licence page
    // The script expression of the page's bridge to the app: an object with
    // callHandler(name, ...args), or undefined when there is none.
    QString bridgeExpression = QStringLiteral("window.tovikBridge");

    // Tiles from TOVIK_TILE_URL (./dev run points it at the stand-in), the licence page from
    // TOVIK_MAP_ATTRIBUTION_URL, else OpenStreetMap's.
    static QString tileUrlFromEnvironment();
    static QString attributionUrlFromEnvironment();
};

// The whole HTML document for the block's source. The place records go into the script as JSON
// whose "<" is written as \u003c, so no title can close the script element.
QString buildMapHtml(const QString& source, const MapPageSources& sources);

enum class MapNavigation {
    loadInside,   // the page itself, its library, its tiles, data: and about:
    openOutside,  // an address the chat link opener may hand to the system
    cancel,       // anything else (file:, javascript:, unknown schemes)
};

// `insideOrigins`: scheme, host and port of the page's own library and tile servers.
MapNavigation mapNavigationFor(const QUrl& url, const QList<QUrl>& insideOrigins);

}  // namespace tovik::rovivod_ai::chat
