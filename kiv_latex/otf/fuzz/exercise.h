#pragma once
// Touches every reader of a font the way the math engine does; shared by the fuzz target and the
// crash-replay test. Throws nothing but what escapes as a defect.
#include "kiv_latex/otf/gsub_table.h"
#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/otf/math_table.h"

namespace tovik::otf::fuzz {

template <typename F>
inline void guarded(F&& f) {
    try {
        f();
    } catch (const FontFormatException&) {
    }
}

inline void exercise(const std::shared_ptr<OpenTypeFont>& font) {
    guarded([&] { font->unitsPerEm(); });
    guarded([&] {
        for (qint64 c : {0x20, 0x41, 0x78, 0x1D400, 0x10FFFF}) font->glyphForCodePoint(c);
        font->codePoints();
    });
    guarded([&] { font->familyName(); });
    guarded([&] { font->xHeight(); });
    int glyphs = 0;
    guarded([&] { glyphs = std::min(font->glyphCount(), 64); });
    for (int g = -1; g <= glyphs; ++g) {
        guarded([&] { font->advance(g); });
        guarded([&] { font->outline(g).bounds(); });
    }
    guarded([&] {
        if (auto math = font->math()) {
            math->minConnectorOverlap();
            for (int g = 0; g < glyphs; ++g) {
                guarded([&] { math->italicsCorrection(g); });
                guarded([&] { math->topAccentAttachment(g); });
                guarded([&] {
                    if (const MathKernInfo* k = math->kernInfo(g))
                        for (int c = 0; c < 4; ++c)
                            if (const MathKern* kern = k->corner(MathKernCorner(c))) kern->at(100);
                });
                guarded([&] { math->verticalConstruction(g); });
                guarded([&] { math->horizontalConstruction(g); });
            }
        }
    });
    guarded([&] {
        if (auto gsub = font->gsub()) gsub->feature(QStringLiteral("ssty"));
    });
}

// Parses the bytes and exercises the font and, when it has axes, one instance.
inline void exerciseBytes(const QByteArray& bytes) {
    std::shared_ptr<OpenTypeFont> font;
    try {
        font = OpenTypeFont::parse(bytes);
    } catch (const FontFormatException&) {
        return;
    }
    exercise(font);
    guarded([&] {
        const auto& axes = font->axes();
        if (axes.empty()) return;
        AxisValues values;
        for (const FontAxis& axis : axes) values.insert(axis.tag, axis.maxValue);
        exercise(font->instance(values));
    });
}

}  // namespace tovik::otf::fuzz
