#pragma once
// Turns one glyph of a math font into a box of a requested length along one direction: the glyph,
// one of its MATH size variants or a glyph assembly; also the plain one-glyph box.
#include "kiv_latex/layout/box.h"

namespace tovik::otf {
class MathFont;
struct StretchInfo;
}  // namespace tovik::otf

namespace tovik::latex::layout {

class Stretcher {
  public:
    explicit Stretcher(otf::MathFont* font) : _font(font) {}
    otf::MathFont* font() const { return _font; }

    Box glyphBox(int glyph, const ItemInfo& info, double size, bool mirrorable = false) const;
    Box vertical(int glyph, const ItemInfo& info, double target, double size) const;
    Box horizontal(int glyph, const ItemInfo& info, double target, double size) const;
    Box horizontalFit(int glyph, const ItemInfo& info, double target, double size) const;
    Box horizontalScaled(int glyph, const ItemInfo& info, double target, double size) const;

  private:
    Box _assemble(const otf::StretchInfo& stretch, const ItemInfo& info, bool vertical, double target,
                  double size) const;
    double _inkWidth(int glyph, double size) const;

    otf::MathFont* _font;
};

}  // namespace tovik::latex::layout
