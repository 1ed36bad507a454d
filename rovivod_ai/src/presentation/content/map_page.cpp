/*
 * Builds the HTML page for a map block and decides which addresses that page may load.
 * buildMapHtml turns the block's source into place records, writes them into a script beside the
 * tile, licence and bridge settings, and appends the fixed script that reads them. Once loaded,
 * that script draws markers, or lists cards if the library's global L is undefined or no place has
 * both coordinates. Clicks on a place or a new-window link go to the bridge, or to window.open
 * without one. mapNavigationFor keeps no state and needs just the address and the page's origins.
 */
#include "rovivod_ai/src/presentation/content/map_page.h"

#include "platform/json/json.h"
#include "rovivod_ai/src/presentation/content/chat_links.h"
#include "rovivod_ai/src/presentation/content/map_places.h"

using namespace Qt::StringLiterals;

namespace tovik::rovivod_ai::chat {

namespace {

// An unset variable and one set to nothing both read as an empty byte array, so both give the
// fallback.
QString mapEnvOr(const char* name, const QString& fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

// An explicit port wins; otherwise https gives 443, http gives 80 and other schemes give -1. An
// https address with :443 therefore compares equal to the same address without a port.
int mapDefaultPort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https"_s ? 443 : scheme == u"http"_s ? 80 : -1);
}

// JSON for a script element: "<" never appears raw, so neither "</script" nor "<!--" can.
QString scriptJson(const Json& value) {
    QString text = QString::fromStdString(json::dump(value));
    text.replace(u'<', u"\\u003c"_s);
    return text;
}

// The JSON form brings its own quotes and escapes quotes, backslashes and line breaks, so the
// result is a complete script literal and callers add no quotes around it.
QString scriptString(const QString& text) {
    return scriptJson(Json(json::toStdString(text)));
}

QString attributeText(QString text) {
    // The ampersand has to go first: done later, it would turn the &lt; made from "<" into
    // &amp;lt;. Text such as a"b&c becomes a&quot;b&amp;c.
    text.replace(u'&', u"&amp;"_s);
    text.replace(u'<', u"&lt;"_s);
    text.replace(u'>', u"&gt;"_s);
    text.replace(u'"', u"&quot;"_s);
    return text;
}

// Copied into the page unescaped, so the text must not contain "</style". Its class names are used
// by the HTML strings in kMapScript, so a rename has to be made in both.
constexpr char16_t kMapStyle[] =
    uR"(
* { box-sizing: border-box; }
html, body {
  width: 100%; height: 100%; margin: 0; padding: 0; background: #f8fafc;
  font-family: -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif; overflow: hidden;
}
#map { width: 100%; height: 100%; }
.custom-pin { background: none; border: none; }
.leaflet-popup-content-wrapper {
  border-radius: 12px; padding: 2px; box-shadow: 0 4px 16px rgba(15, 23, 42, 0.16);
  border: 1px solid rgba(226, 232, 240, 0.8);
}
.leaflet-popup-content { margin: 10px 12px; line-height: 1.4; }
.place-popup h4 { margin: 0 0 4px 0; font-size: 13.5px; font-weight: 600; color: #0f172a; }
.place-popup .address { font-size: 11.5px; color: #64748b; margin-bottom: 5px; }
.place-popup .rating {
  font-size: 11.5px; color: #d97706; font-weight: 500; margin-bottom: 6px; display: inline-flex; gap: 3px;
}
.place-popup .phone { font-size: 11.5px; color: #475569; margin-bottom: 6px; }
/* The library's own link colour (.leaflet-container a) would win over a lone class. */
.nav-btn, .leaflet-container a.nav-btn {
  display: inline-flex; gap: 4px; padding: 5px 11px; background: #2563eb; color: white; text-decoration: none;
  border-radius: 6px; font-size: 11.5px; font-weight: 500; margin-top: 4px; cursor: pointer;
  transition: background 0.15s ease; font-family: inherit; /* a button does not inherit it */
}
.nav-btn:hover, .leaflet-container a.nav-btn:hover { background: #1d4ed8; }
.fallback-list { padding: 12px; height: 100%; overflow-y: auto; }
.fallback-card {
  background: white; border: 1px solid #e2e8f0; border-radius: 8px; padding: 10px 12px; margin-bottom: 8px;
}
.fallback-card h4 { margin: 0 0 4px 0; font-size: 13px; color: #0f172a; }
.fallback-card .address { font-size: 11.5px; color: #64748b; margin-bottom: 6px; }
)";

// Runs after `places`, `tileUrl`, `attributionUrl` and `appBridge()` are bound. Every address
// reaches openUrl through the place's index (data-place), never as script text.
constexpr char16_t kMapScript[] =
    uR"(
function escapeHtml(str) {
  if (str === undefined || str === null || str === '') return '';
  return String(str).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
function openUrl(url) {
  const bridge = appBridge();
  if (bridge && typeof bridge.callHandler === 'function') {
    bridge.callHandler('openExternalUrl', url);
  } else {
    window.open(url, '_blank');
  }
}
function ratingText(p) {
  let text = '\u2605 ' + escapeHtml(p.stars);
  if (p.userRatingCount !== null && p.userRatingCount !== 0) text += ' (' + escapeHtml(p.userRatingCount) + ')';
  return text;
}
function hasStars(p) { return p.stars !== null && p.stars !== 0; }
function renderFallback() {
  const el = document.getElementById('map');
  if (places.length === 0) {
    el.innerHTML = '<div style="padding:20px;color:#64748b;font-size:13px;text-align:center">' +
      'No places found to display on map.</div>';
    return;
  }
  let html = '<div class="fallback-list">';
  places.forEach(function (p, i) {
    html += '<div class="fallback-card"><h4>' + escapeHtml(p.title) + '</h4>';
    if (p.address) html += '<div class="address">' + escapeHtml(p.address) + '</div>';
    if (hasStars(p)) html += '<div style="color:#d97706;font-size:11.5px;margin-bottom:6px">' + ratingText(p) + '</div>';
    html += '<button class="nav-btn" style="border:none;cursor:pointer" data-place="' + i + '">' +
      'Open in Maps \u2197</button></div>';
  });
  el.innerHTML = html + '</div>';
}
function popupHtml(p, i) {
  let html = '<div class="place-popup"><h4>' + escapeHtml(p.title) + '</h4>';
  if (p.address) html += '<div class="address">' + escapeHtml(p.address) + '</div>';
  if (hasStars(p)) html += '<div class="rating">' + ratingText(p) + '</div>';
  if (p.phone) html += '<div class="phone">\uD83D\uDCDE ' + escapeHtml(p.phone) + '</div>';
  html += '<a class="nav-btn" href="' + escapeHtml(p.url) + '" data-place="' + i + '">Open in Maps \u2197</a></div>';
  return html;
}
// Captured before the map library sees the click: "Open in Maps" and links that would open a new
// browsing context (the attribution) go to the app, and the map stays in place.
document.addEventListener('click', function (e) {
  const target = e.target instanceof Element ? e.target : null;
  const button = target && target.closest('[data-place]');
  if (button) {
    e.preventDefault();
    e.stopPropagation();
    const place = places[Number(button.getAttribute('data-place'))];
    if (place) openUrl(place.url);
    return;
  }
  const link = target && target.closest('a[target="_blank"]');
  if (link && link.href) {
    e.preventDefault();
    openUrl(link.href);
  }
}, true);
window.addEventListener('load', function () {
  if (typeof L === 'undefined') { renderFallback(); return; }
  const valid = [];
  places.forEach(function (p, i) { if (p.lat !== null && p.lng !== null) valid.push({ p: p, i: i }); });
  if (valid.length === 0) { renderFallback(); return; }
  const map = L.map('map', { zoomControl: true, attributionControl: false, scrollWheelZoom: false })
    .setView([valid[0].p.lat, valid[0].p.lng], 13);
  L.tileLayer(tileUrl, { maxZoom: 19 }).addTo(map);
  L.control.attribution({ position: 'bottomright', prefix: false })
    .addAttribution('\u00a9 <a href="' + escapeHtml(attributionUrl) + '" target="_blank" ' +
      'style="color:#64748b;text-decoration:none">OpenStreetMap</a>')
    .addTo(map);
  const pin = L.divIcon({
    className: 'custom-pin',
    html: '<svg width="26" height="34" viewBox="0 0 28 36" xmlns="http://www.w3.org/2000/svg">' +
      '<path d="M14 0C6.27 0 0 6.27 0 14c0 10.5 14 22 14 22s14-11.5 14-22C28 6.27 21.73 0 14 0z" fill="#2563EB"/>' +
      '<circle cx="14" cy="13" r="5" fill="#ffffff"/></svg>',
    iconSize: [26, 34],
    iconAnchor: [13, 34],
    popupAnchor: [0, -32]
  });
  const markers = valid.map(function (v) {
    return L.marker([v.p.lat, v.p.lng], { icon: pin }).addTo(map).bindPopup(popupHtml(v.p, v.i));
  });
  if (markers.length === 1) {
    map.setView([valid[0].p.lat, valid[0].p.lng], 13);
    markers[0].openPopup();
  } else {
    map.fitBounds(L.latLngBounds(valid.map(function (v) { return [v.p.lat, v.p.lng]; })),
      { padding: [36, 36], maxZoom: 15 });
  }
});
)";

}  // namespace

// The placeholders {z}, {x} and {y} stay in the text up to the page, where the map library fills
// them in for each tile; a replacement value needs them too.
QString MapPageSources::tileUrlFromEnvironment() {
    return mapEnvOr("TOVIK_TILE_URL", u"https://tile.openstreetmap.org/{z}/{x}/{y}.png"_s);
}

QString MapPageSources::attributionUrlFromEnvironment() {
    return mapEnvOr("TOVIK_MAP_ATTRIBUTION_URL", u"https://www.openstreetmap.org/copyright"_s);
}

QString buildMapHtml(const QString& source, const MapPageSources& sources) {
    QString html;
    html += u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"_s;
    html +=
        u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, maximum-scale=1.0, "
        u"user-scalable=no\">\n"_s;
    html += u"<link rel=\"stylesheet\" href=\""_s + attributeText(sources.libraryStyleUrl) + u"\">\n"_s;
    // Without async or defer this script runs before the parser reaches the one in the body. If it
    // cannot be loaded the page still goes on, L stays undefined and the places are listed as
    // cards.
    html += u"<script src=\""_s + attributeText(sources.libraryScriptUrl) + u"\"></script>\n"_s;
    html += u"<style>"_s;
    html += QStringView(kMapStyle);
    html += u"</style>\n</head>\n<body>\n<div id=\"map\"></div>\n<script>\n"_s;
    // parseMapPlaces gives an array even for empty or unreadable source, so the script can use
    // length and forEach unchecked; an empty array shows the "No places found" text.
    html += u"const places = "_s + scriptJson(parseMapPlaces(source)) + u";\n"_s;
    html += u"const tileUrl = "_s + scriptString(sources.tileUrlTemplate) + u";\n"_s;
    html += u"const attributionUrl = "_s + scriptString(sources.attributionUrl) + u";\n"_s;
    // The bridge expression goes in as code, not as a string, so it must be one valid expression.
    // It is evaluated on each call: a bridge that appears after loading is still found, and an
    // expression that throws counts as no bridge.
    html += u"function appBridge() { try { return "_s + sources.bridgeExpression +
            u"; } catch (e) { return undefined; } }\n"_s;
    // Also copied unescaped, so it must not contain "</script". Markers keep the place's index in
    // the full list: if place 0 lacks coordinates and place 1 has them, the single marker carries
    // data-place 1. One marker is centred at zoom 13 with its popup open; several are fitted into
    // view with the zoom capped at 15.
    html += QStringView(kMapScript);
    html += u"</script>\n</body>\n</html>\n"_s;
    return html;
}

// The order of the checks matters: mayOpenExternally accepts http and https as well, so without
// the earlier origin check the page's own library and tiles would be sent outside.
MapNavigation mapNavigationFor(const QUrl& url, const QList<QUrl>& insideOrigins) {
    if (url.isEmpty()) return MapNavigation::loadInside;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"data"_s || scheme == u"about"_s) return MapNavigation::loadInside;
    // Scheme, host and port must all match, but the path is ignored: with https on
    // tile.openstreetmap.org as an origin, a tile there loads whatever its z/x/y, while the same
    // host over http does not match.
    for (const QUrl& origin : insideOrigins) {
        if (origin.scheme().compare(scheme, Qt::CaseInsensitive) == 0 &&
            origin.host().compare(url.host(), Qt::CaseInsensitive) == 0 &&
            mapDefaultPort(origin) == mapDefaultPort(url))
            return MapNavigation::loadInside;
    }
    // The page's own addresses are listed above; what the system would open leaves through the
    // chat link opener, and nothing else (file:, javascript:, app schemes) loads at all.
    if (mayOpenExternally(url)) return MapNavigation::openOutside;
    return MapNavigation::cancel;
}

}  // namespace tovik::rovivod_ai::chat
