#pragma once
// Lays formulas out with the fake shaper and finds the glyphs of the result.
#include <memory>

#include "fake_shaper.h"
#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/otf/math_font.h"
#include "kiv_latex/tex/parse_latex.h"

namespace tovik::latex::layout::testing {

inline std::shared_ptr<PreparedFormula> prepare(const QString& tex, bool display = true,
                                                std::shared_ptr<FakeShaper> shaper = nullptr) {
    if (!shaper) shaper = std::make_shared<FakeShaper>();
    auto result = std::make_shared<const ParseResult>(parseLatex(tex));
    return prepareFormula(result, LayoutOptions{}.copyWith(display), shaper);
}

inline std::shared_ptr<const MathLayout> layoutOf(const QString& tex, bool display = true) {
    auto outcome = prepare(tex, display)->layoutAt();
    return outcome.layout;
}

inline otf::MathFont& lm() {
    return *otf::MathFont::latinModern();
}
inline int glyphOf(char32_t c) {
    return lm().glyph(c);
}
inline double advanceOf(char32_t c) {
    return lm().metrics(glyphOf(c)).advance;
}
inline double italicOf(char32_t c) {
    return lm().metrics(glyphOf(c)).italicCorrection;
}
inline double constant(otf::MathConstant c) {
    return lm().constant(c);
}

// The props of an array node of the given environment and kind, every other one none.
inline std::vector<Prop> arrayProps(const QString& env, const QString& kind) {
    std::vector<Prop> props;
    for (Key k : {Key::env, Key::kind, Key::cols, Key::left, Key::right, Key::style, Key::stretch,
                  Key::incomplete, Key::container, Key::pos, Key::colsep, Key::jot})
        props.emplace_back(k, PropValue());
    props[0].second = env;
    props[1].second = kind;
    props[7].second = false;
    return props;
}

// The items of one kind of a box, in painting order.
template <typename T>
std::vector<T> itemsOf(const Box& b) {
    std::vector<T> out;
    for (const DisplayItem& i : b.items())
        if (const T* t = std::get_if<T>(&i)) out.push_back(*t);
    return out;
}

// The glyph items of a box, in painting order.
inline std::vector<GlyphItem> glyphs(const Box& b) {
    std::vector<GlyphItem> out;
    for (const DisplayItem& i : b.items())
        if (const GlyphItem* g = std::get_if<GlyphItem>(&i)) out.push_back(*g);
    return out;
}

}  // namespace tovik::latex::layout::testing
