// Fuzzes the map block's place reading and its page: any text gives some list of places (possibly
// none) and a page whose only script-element ends are its own two.
#include "rovivod_ai/src/presentation/content/map_page.h"

#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tovik::rovivod_ai::chat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const MapPageSources sources = [] {
        MapPageSources s;
        s.libraryScriptUrl = QStringLiteral("/_lib/leaflet/leaflet.js");
        s.libraryStyleUrl = QStringLiteral("/_lib/leaflet/leaflet.css");
        s.tileUrlTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
        s.attributionUrl = QStringLiteral("https://www.openstreetmap.org/copyright");
        return s;
    }();
    const QString page = buildMapHtml(tovik::json::toQString(text), sources);
    if (page.count(QStringLiteral("</script"), Qt::CaseInsensitive) != 2) std::abort();
    return 0;
}
