/*
 * Names, copies, compares and hashes the layout settings. Equality and hashing have to be changed
 * together: a new field belongs in operator==, and qHash may use only what equality also compares,
 * or equal options could hash differently and be missed in a hash container.
 */
#include "kiv_latex/layout/options.h"

namespace tovik::latex::layout {

// The enumerator is called automatic because auto is a C++ keyword; the printed name is still
// "auto".
QString lineBreakingName(LineBreaking v) {
    static const char* const kNames[] = {"auto", "display", "none", "tex"};
    return QStringLiteral("LineBreaking.") + QLatin1String(kNames[int(v)]);
}

QString textRunDirectionName(TextRunDirection v) {
    static const char* const kNames[] = {"auto", "ltr", "rtl"};
    return QStringLiteral("TextRunDirection.") + QLatin1String(kNames[int(v)]);
}

// Replaces just the fields whose argument is set and leaves this object unchanged. An empty map
// passed as c clears the scales, while an unset c keeps them.
LayoutOptions LayoutOptions::copyWith(std::optional<bool> d, std::optional<TextRunDirection> t,
                                      std::optional<QHash<QString, double>> c) const {
    LayoutOptions o = *this;
    if (d) o.displayMode = *d;
    if (t) o.textDirection = *t;
    if (c) o.classScales = std::move(*c);
    return o;
}

namespace {
// Maps that share their Qt data are equal without a walk, which makes comparing a copy cheap.
// Otherwise the sizes are compared first, and so finding each entry of a in b is enough: with
// equal counts, b has no room for an extra key.
bool scalesEqual(const QHash<QString, double>& a, const QHash<QString, double>& b) {
    if (a.isSharedWith(b)) return true;
    if (a.size() != b.size()) return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        auto f = b.constFind(it.key());
        if (f == b.cend() || !(f.value() == it.value())) return false;
    }
    return true;
}
}  // namespace

bool operator==(const LayoutOptions& a, const LayoutOptions& b) {
    return a.displayMode == b.displayMode && a.textDirection == b.textDirection &&
           scalesEqual(a.classScales, b.classScales) && a.errorColor == b.errorColor &&
           a.minRuleThickness == b.minRuleThickness && a.fixedFlag4 == b.fixedFlag4 &&
           a.fixedFlag5 == b.fixedFlag5 && a.fixedInt6 == b.fixedInt6 && a.fixedMap7 == b.fixedMap7 &&
           a.incompleteStyle == b.incompleteStyle && a.incompleteColor == b.incompleteColor &&
           a.mathDirection == b.mathDirection && a.digitStyle == b.digitStyle &&
           a.fixedMap12 == b.fixedMap12 && a.fixedOptional13 == b.fixedOptional13 &&
           a.lineBreaking == b.lineBreaking && a.fixedNumber15 == b.fixedNumber15 &&
           a.fixedFlag16 == b.fixedFlag16 && a.fixedFlag17 == b.fixedFlag17 &&
           a.fixedFlag18 == b.fixedFlag18 && a.fixedFlag21 == b.fixedFlag21 &&
           a.missingGlyphs == b.missingGlyphs && a.fixedFlag23 == b.fixedFlag23 &&
           a.fixedFlag24 == b.fixedFlag24;
}

size_t qHash(const LayoutOptions& o, size_t seed) {
    // Maps enter by their entry counts only, so equal maps hash alike.
    seed = qHashMulti(seed, o.displayMode, o.errorColor.argb, o.minRuleThickness, o.fixedFlag4, o.fixedFlag5,
                      o.fixedInt6, int(o.incompleteStyle), o.incompleteColor.argb, int(o.mathDirection),
                      int(o.digitStyle));
    // An unset fixedOptional13 hashes like an empty string although == tells them apart. That
    // costs a collision at most, as do two classScales of equal size with different values.
    seed = qHashMulti(seed, o.fixedOptional13.value_or(QString()), int(o.lineBreaking), o.fixedNumber15,
                      o.fixedFlag16, o.fixedFlag17, o.fixedFlag18, int(o.textDirection), o.classScales.size(),
                      o.fixedFlag21, int(o.missingGlyphs), o.fixedFlag23, o.fixedFlag24);
    return qHashMulti(seed, o.fixedMap7.size(), o.fixedMap12.size());
}

}  // namespace tovik::latex::layout
