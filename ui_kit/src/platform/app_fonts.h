#pragma once

#include <QString>

namespace tovik::ui {

// The fonts embedded into the build: Public Sans (weights 300 to 700, reached as "PublicSans")
// and the Material icon font. Registering is idempotent; false when the build carries no fonts.
struct AppFonts {
    static bool ensureRegistered();
    static QString iconFamily();  // "Material Icons"
};

}  // namespace tovik::ui
