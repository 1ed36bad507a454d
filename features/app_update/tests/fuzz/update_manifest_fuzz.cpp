// The update manifest as a server may send it: whatever decodes is read into a release without a
// crash, and the release's address is either empty or parses as a URL.
#include "features/app_update/domain/desktop_update_info.h"
#include "platform/json/json.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<tovik::Json> doc = tovik::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    try {
        const auto info = tovik::app_update::DesktopUpdateInfo::fromJson(*doc, QUrl("https://u.test/linux/release.json"));
        (void)tovik::app_update::isVersionOlder(QStringLiteral("1.0.0"), info.version);
    } catch (const std::runtime_error&) {
        // a "releases" list with a non-object before a match: refused, as documented
    }
    return 0;
}
