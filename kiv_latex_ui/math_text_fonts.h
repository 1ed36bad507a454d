#pragma once
// The font families of text runs inside formulas.
#include <QHashFunctions>
#include <QStringList>

namespace tovik::latex_ui {

struct MathTextFonts {
    QString roman, sans, mono, romanCaps;
    QStringList fallback;

    // The Latin Modern text families compiled into the package.
    static MathTextFonts defaults();
    friend bool operator==(const MathTextFonts&, const MathTextFonts&) = default;
};
inline size_t qHash(const MathTextFonts& f, size_t seed = 0) {
    return qHashMulti(seed, f.roman, f.sans, f.mono, f.romanCaps, f.fallback);
}

// Registers the compiled-in Latin Modern text fonts once, under the family names of defaults().
void registerMathTextFonts();
// Makes the package's compiled-in resources (fonts, licence texts) reachable; a static library's
// resource object is otherwise left out of the link, as nothing refers to it.
void initMathResources();

}  // namespace tovik::latex_ui
