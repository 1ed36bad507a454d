#pragma once
// A deterministic shaper for tests: every code unit is 0.5 em wide, runs are 0.7 em high and 0.2 em
// deep; it can be told to throw for one text.
#include <stdexcept>

#include "kiv_latex/layout/shaper.h"

namespace tovik::latex::layout::testing {

class FakeShaper : public TextShaper {
  public:
    ShapedText shape(const QString& text, const TextFont& font) override {
        ++calls;
        last = font;
        if (!failOn.isEmpty() && text == failOn) throw std::runtime_error("shaper failed");
        return {0.5 * double(text.size()), 0.7, 0.2, 0.7, false};
    }
    QString failOn;
    int calls = 0;
    TextFont last;
};

}  // namespace tovik::latex::layout::testing
