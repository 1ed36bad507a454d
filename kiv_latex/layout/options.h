/*
 * Holds the layout settings as a plain value: a default-built object is complete, copyWith derives
 * a variant from it, and == together with qHash lets it serve as a hash key.
 */
#pragma once
// The settings of one layout. Only displayMode, textDirection and classScales are ever set by a
// caller; the other fields hold fixed values that take part in equality and hashing.
#include <QHash>
#include <QString>

#include "kiv_latex/tex/color.h"

namespace tovik::latex::layout {

// The values index the name table in lineBreakingName, so both must keep the same order;
// TextRunDirection and textRunDirectionName are tied in the same way.
enum class LineBreaking : quint8 { automatic, display, none, tex };
enum class TextRunDirection : quint8 { automatic, ltr, rtl };
// An enum with a single value, like the three after it: its field cannot make two options differ
// until a second value is added.
enum class IncompleteStyle : quint8 { hide };
enum class MissingGlyphs : quint8 { shape };
enum class DigitStyle : quint8 { western };
enum class MathDirection : quint8 { ltr };

// "LineBreaking.auto", "TextRunDirection.rtl", ...
QString lineBreakingName(LineBreaking v);
QString textRunDirectionName(TextRunDirection v);

struct LayoutOptions {
    bool displayMode = false;
    LatexColor errorColor{0xFFCC0000};
    double minRuleThickness = 0.0;
    bool fixedFlag4 = false;
    bool fixedFlag5 = false;
    int fixedInt6 = 1;
    QHash<QString, QString> fixedMap7;
    IncompleteStyle incompleteStyle = IncompleteStyle::hide;
    // The alpha byte comes first: 0x66 is 102 of 255, so this grey is 40 percent opaque.
    LatexColor incompleteColor{0x66888888};
    MathDirection mathDirection = MathDirection::ltr;
    DigitStyle digitStyle = DigitStyle::western;
    QHash<QString, QString> fixedMap12;
    std::optional<QString> fixedOptional13;
    LineBreaking lineBreaking = LineBreaking::automatic;
    double fixedNumber15 = 2.0;
    bool fixedFlag16 = true;
    bool fixedFlag17 = false;
    bool fixedFlag18 = false;
    TextRunDirection textDirection = TextRunDirection::automatic;
    QHash<QString, double> classScales;
    bool fixedFlag21 = true;
    MissingGlyphs missingGlyphs = MissingGlyphs::shape;
    bool fixedFlag23 = true;
    bool fixedFlag24 = false;

    // The first argument has no default, so a caller who changes only the others passes an empty
    // optional for it.
    LayoutOptions copyWith(std::optional<bool> displayMode,
                           std::optional<TextRunDirection> textDirection = {},
                           std::optional<QHash<QString, double>> classScales = {}) const;
    friend bool operator==(const LayoutOptions& a, const LayoutOptions& b);
    friend bool operator!=(const LayoutOptions& a, const LayoutOptions& b) { return !(a == b); }
};
// Stands in the namespace of LayoutOptions so that QHash finds it by argument-dependent lookup.
size_t qHash(const LayoutOptions& o, size_t seed = 0);

}  // namespace tovik::latex::layout
