#include "features/flavors/flavors.h"

#include <optional>
#include <stdexcept>

namespace tovik::app {
namespace {

std::optional<Flavor>& chosen() {
    static std::optional<Flavor> flavor;
    return flavor;
}

QString setting(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

bool isTovik(Flavor f) {
    return f == Flavor::tovikStaging || f == Flavor::tovikProduction;
}

bool isStaging(Flavor f) {
    return f == Flavor::tovikStaging || f == Flavor::marloStaging;
}

}  // namespace

QString flavorName(Flavor flavor) {
    switch (flavor) {
        case Flavor::tovikStaging:
            return QStringLiteral("tovikStaging");
        case Flavor::tovikProduction:
            return QStringLiteral("tovikProduction");
        case Flavor::marloStaging:
            return QStringLiteral("marloStaging");
        case Flavor::marloProduction:
            return QStringLiteral("marloProduction");
    }
    return {};
}

QString flavorText(Flavor flavor) {
    return QStringLiteral("Flavor.") + flavorName(flavor);
}

void F::setAppFlavor(Flavor flavor) {
    if (chosen()) throw std::logic_error("Field 'appFlavor' has already been initialized.");
    chosen() = flavor;
}

Flavor F::appFlavor() {
    return chosen().value_or(Flavor::tovikProduction);
}

bool F::hasAppFlavor() {
    return chosen().has_value();
}

QString F::secondEditionName() {
    return setting("TOVIK_SECOND_EDITION_NAME", QStringLiteral("Marlo"));
}

QString F::title() {
    const Flavor f = appFlavor();
    if (isTovik(f)) return isStaging(f) ? QStringLiteral("Tovik.com Stage") : QStringLiteral("Tovik.com");
    return isStaging(f) ? secondEditionName() + QStringLiteral(" Stage") : secondEditionName();
}

firebase::FirebaseOptions F::firebaseMacOS() {
    const Flavor f = appFlavor();
    // Shared by the four flavours; the app id follows the edition, the bundle id the flavour. The
    // values are settings; the defaults name this desktop build and hold no secret.
    firebase::FirebaseOptions o;
    o.apiKey = setting("TOVIK_FIREBASE_API_KEY", QStringLiteral("AIzaSyTovikDesktopDevelopmentKey0000000"));
    o.messagingSenderId = setting("TOVIK_FIREBASE_SENDER_ID", QStringLiteral("000000000000"));
    o.projectId = setting("TOVIK_FIREBASE_PROJECT_ID", QStringLiteral("tovik-desktop"));
    o.storageBucket = setting("TOVIK_FIREBASE_STORAGE_BUCKET", QStringLiteral("tovik-desktop.appspot.com"));
    o.iosClientId = setting("TOVIK_GOOGLE_CLIENT_ID",
                            QStringLiteral("000000000000-tovikdesktop.apps.googleusercontent.com"));
    o.appId = isTovik(f)
                  ? setting("TOVIK_FIREBASE_APP_ID", QStringLiteral("1:000000000000:ios:tovik"))
                  : setting("TOVIK_FIREBASE_APP_ID_SECOND", QStringLiteral("1:000000000000:ios:marlo"));
    o.iosBundleId = QStringLiteral("com.tovik.desktop.") + flavorName(f);
    return o;
}

void F::resetForTests() {
    chosen().reset();
}

}  // namespace tovik::app
