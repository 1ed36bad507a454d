/*
 * Keeps one settings value for the whole process, made from environment variables with built-in
 * fallbacks. current() fills it at first use, and set() replaces it as a whole.
 */
#include "features/answer/widgets/answer_screen_settings.h"

#include <QCoreApplication>

#include <optional>

namespace tovik::answer {
namespace {

QString fromEnv(const char* name, const QString& fallback) {
    // A variable set to an empty text counts as unset and gives the fallback.
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}

std::optional<AnswerScreenSettings>& stored() {
    static std::optional<AnswerScreenSettings> s;
    return s;
}

}  // namespace

AnswerScreenSettings AnswerScreenSettings::defaults() {
    AnswerScreenSettings s;
    s.faviconService = fromEnv("TOVIK_FAVICON_SERVICE", QStringLiteral("https://www.google.com/s2/favicons"));
    s.logoServiceHost = fromEnv("TOVIK_LOGO_SERVICE_HOST", QStringLiteral("logo.clearbit.com"));
    s.tileUrlTemplate =
        fromEnv("TOVIK_TILE_URL", QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    s.mapsHost = fromEnv("TOVIK_MAPS_HOST", QStringLiteral("https://www.google.com"));
    s.mapAttributionUrl =
        fromEnv("TOVIK_MAP_ATTRIBUTION_URL", QStringLiteral("https://www.openstreetmap.org/copyright"));
    s.userAgent = QStringLiteral("TovikTileMap/1.0 (app.tovik.desktop)");
    return s;
}

const AnswerScreenSettings& AnswerScreenSettings::current() {
    // Later changes to the environment do not reach the stored value. set() assigns into the same
    // object, so a reference returned earlier shows the new settings.
    if (!stored()) stored() = defaults();
    return *stored();
}

void AnswerScreenSettings::set(const AnswerScreenSettings& settings) {
    stored() = settings;
}

}  // namespace tovik::answer
