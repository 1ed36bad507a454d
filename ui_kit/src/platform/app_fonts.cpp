#include "ui_kit/src/platform/app_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

static void initFontResources() {
    Q_INIT_RESOURCE(tovik_fonts);
}

namespace tovik::ui {

bool AppFonts::ensureRegistered() {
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
        return any;
    }();
    return registered;
}

QString AppFonts::iconFamily() {
    return QStringLiteral("Material Icons");
}

}  // namespace tovik::ui
