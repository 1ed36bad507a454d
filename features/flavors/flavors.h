#pragma once
// The build flavours and the settings of the chosen one: product title and Firebase options.

#include "platform/firebase/firebase_app.h"

#include <QString>

namespace tovik::app {

enum class Flavor { tovikStaging, tovikProduction, marloStaging, marloProduction };

QString flavorName(Flavor flavor);  // "tovikProduction"
QString flavorText(Flavor flavor);  // "Flavor.tovikProduction"

class F {
  public:
    // Set exactly once during start-up; a second assignment throws std::logic_error naming "appFlavor".
    static void setAppFlavor(Flavor flavor);
    static Flavor appFlavor();  // tovikProduction until set
    static bool hasAppFlavor();
    static QString title();
    static firebase::FirebaseOptions firebaseMacOS();
    // The second edition's product name as written in texts (a setting, TOVIK_SECOND_EDITION_NAME).
    static QString secondEditionName();

    static void resetForTests();
};

}  // namespace tovik::app
