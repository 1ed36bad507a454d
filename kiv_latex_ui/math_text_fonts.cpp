/*
 * Makes the compiled-in Latin Modern text fonts available to Qt under the family names that
 * formulas ask for. The resources are registered first, then the font files are loaded from them,
 * and last the requested names are mapped to the real families. Both entry points do their work on
 * the first call only.
 */
#include "kiv_latex_ui/math_text_fonts.h"

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>

// Q_INIT_RESOURCE names a function of the global namespace.
static void initLatexUiResources() {
    Q_INIT_RESOURCE(kiv_latex_ui_fonts);
}

namespace tovik::latex_ui {

void initMathResources() {
    // The initialiser of a function-local static runs once, even with concurrent first calls, so
    // later calls cost only a check.
    static const bool done = [] {
        initLatexUiResources();
        return true;
    }();
    (void)done;
}

MathTextFonts MathTextFonts::defaults() {
    // These are lookup names rather than families found in the files; they resolve through the
    // substitutions made by registerMathTextFonts(). The fallback list is left empty.
    return {QStringLiteral("packages/kiv_latex_ui/LatinModernRoman"),
            QStringLiteral("packages/kiv_latex_ui/LatinModernSans"),
            QStringLiteral("packages/kiv_latex_ui/LatinModernMono"),
            QStringLiteral("packages/kiv_latex_ui/LatinModernRomanCaps"),
            {}};
}

void registerMathTextFonts() {
    static const bool done = [] {
        initMathResources();
        // The files' own family names differ from the asset names the formulas ask for, so the
        // asset names are mapped onto them.
        QStringList files = {
            QStringLiteral("lmroman10-regular.otf"),    QStringLiteral("lmroman10-bold.otf"),
            QStringLiteral("lmroman10-italic.otf"),     QStringLiteral("lmroman10-bolditalic.otf"),
            QStringLiteral("lmsans10-regular.otf"),     QStringLiteral("lmsans10-bold.otf"),
            QStringLiteral("lmsans10-oblique.otf"),     QStringLiteral("lmsans10-boldoblique.otf"),
            QStringLiteral("lmmono10-regular.otf"),     QStringLiteral("lmmono10-italic.otf"),
            QStringLiteral("lmromancaps10-regular.otf")};
        // The resource paths can be opened only after initMathResources() has run, and the font
        // database needs an existing QGuiApplication.
        for (const QString& f : files)
            QFontDatabase::addApplicationFont(QStringLiteral(":/kiv_latex_ui/fonts/") + f);
        const MathTextFonts d = MathTextFonts::defaults();
        QFont::insertSubstitution(d.roman, QStringLiteral("Latin Modern Roman"));
        QFont::insertSubstitution(d.sans, QStringLiteral("Latin Modern Sans"));
        QFont::insertSubstitution(d.mono, QStringLiteral("Latin Modern Mono"));
        QFont::insertSubstitution(d.romanCaps, QStringLiteral("Latin Modern Roman Caps"));
        return true;
    }();
    (void)done;
}

}  // namespace tovik::latex_ui
