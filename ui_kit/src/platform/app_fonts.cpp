/*
 * Loads the embedded fonts into Qt and makes the text family the application's default.
 * ensureRegistered does the loading and leaves the family name in registeredTextFamily; textFamily
 * runs it first and useForApplication goes through textFamily, so any of the three may be called
 * first. iconFamily only gives a name and loads nothing.
 */
#include "ui_kit/src/platform/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QApplication>

// Stands outside the namespace, because Q_INIT_RESOURCE declares a function that has to be found
// at global scope.
static void initFontResources() {
    Q_INIT_RESOURCE(tovik_fonts);
}

namespace tovik::ui {
namespace {

QString& registeredTextFamily() {
    static QString family;
    return family;
}

}  // namespace

bool AppFonts::ensureRegistered() {
    // The static's initialiser runs once, and its result is kept even when false: a later call
    // does not try again.
    static const bool registered = [] {
        initFontResources();
        bool any = false;
        QString sansFamily;
        const QDir dir(QStringLiteral(":/tovik/fonts"));
        for (const QString& name : dir.entryList({QStringLiteral("*.ttf")})) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(name));
            if (id < 0) continue;
            any = true;
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (name.startsWith(QLatin1String("PublicSans")) && !families.isEmpty())
                sansFamily = families.first();
        }
        // Styles name the family "PublicSans"; the font calls itself "Public Sans".
        if (!sansFamily.isEmpty()) QFont::insertSubstitution(QStringLiteral("PublicSans"), sansFamily);
        registeredTextFamily() = sansFamily;
        return any;
    }();
    return registered;
}

QString AppFonts::textFamily() {
    ensureRegistered();
    return registeredTextFamily();
}

void AppFonts::useForApplication() {
    if (!qApp) return;
    const QString family = textFamily();
    if (family.isEmpty()) return;
    QFont font = QApplication::font();
    // Setting the font again would send a font change through the widgets for nothing.
    if (font.family() == family && font.families() == QStringList{family}) return;
    font.setFamilies({family});
    QApplication::setFont(font);
}

QString AppFonts::iconFamily() {
    return QStringLiteral("Material Icons");
}

}  // namespace tovik::ui
