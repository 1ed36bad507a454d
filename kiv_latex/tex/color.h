#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tovik::latex {

// A colour as one 32-bit ARGB value, alpha in the top byte.
struct LatexColor {
    quint32 argb = 0xFF000000;

    static LatexColor rgb(quint32 rgb24) { return {0xFF000000u | (rgb24 & 0xFFFFFFu)}; }
    int alpha() const { return int(argb >> 24); }
    int red() const { return int((argb >> 16) & 0xFF); }
    int green() const { return int((argb >> 8) & 0xFF); }
    int blue() const { return int(argb & 0xFF); }
    // "#rrggbb", with "aa" appended when not opaque.
    QString toString() const;
    friend bool operator==(LatexColor a, LatexColor b) { return a.argb == b.argb; }
    friend bool operator!=(LatexColor a, LatexColor b) { return a.argb != b.argb; }
};

using DefinedColorFn = std::function<std::optional<LatexColor>(const QString& name)>;

// A colour name (user, dvips, CSS), hexadecimal form, or xcolor mixing expression.
std::optional<LatexColor> parseColor(const QString& text, const DefinedColorFn& defined = {});
// A colour in an xcolor model (rgb, RGB, HTML, gray, cmyk, named).
std::optional<LatexColor> parseModelColor(const QString& model, const QString& values,
                                          const DefinedColorFn& defined = {});

// The named colour tables (for tests and suggestions).
int dvipsColorCount();
int cssColorCount();
// The CSS named colour whose name is exactly the text (lower case), opaque.
std::optional<LatexColor> cssColor(const QString& name);

}  // namespace tovik::latex
