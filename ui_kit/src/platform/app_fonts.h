#pragma once

#include <QString>

namespace tovik::ui {

// The fonts embedded into the build: Public Sans (weights 300 to 700, reached as "PublicSans")
// and the Material icon font. Registering is idempotent; false when the build carries no fonts.
struct AppFonts {
    static bool ensureRegistered();
    static QString iconFamily();  // "Material Icons"
    // The family every text of the application is set in ("Public Sans" once registered).
    static QString textFamily();
    // Makes the text family the application's default font (same size), so that widgets which
    // take no text style (labels, buttons, fields, popups and dialogs outside the themed tree)
    // do not fall back to the system's sans-serif. Idempotent; needs the application object.
    static void useForApplication();
};

}  // namespace tovik::ui
