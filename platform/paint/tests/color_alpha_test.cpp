/*
 * Checks replacing and scaling of alpha with a table of cases, where red shows that the colour
 * itself stays unchanged.
 */
#include "platform/paint/color_alpha.h"

#include <gtest/gtest.h>

namespace tovik::paint {
namespace {

TEST(ColorAlpha, SetReplacesAndScaleMultiplies) {
    const QColor half(10, 20, 30, 128);
    struct Case {
        const char* name;
        QColor got;
        int red, alpha;
    };
    // Alpha is compared in 8 bits: 128/255 times 0.5 is about 0.251, which reads back as 64, and
    // 255 times 0.4 is 102.
    const Case kCases[] = {
        {"set ignores the old alpha", withAlpha(half, 1.0), 10, 255},
        {"set clamps below", withAlpha(half, -0.5), 10, 0},
        {"set clamps above", withAlpha(half, 3.0), 10, 255},
        {"scale multiplies", scaleAlpha(half, 0.5), 10, 64},
        {"scale of opaque is the factor", scaleAlpha(QColor(10, 20, 30), 0.4), 10, 102},
        {"scale clamps above", scaleAlpha(half, 4.0), 10, 255},
        {"scale clamps below", scaleAlpha(half, -1.0), 10, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.got.red(), c.red) << c.name;
        EXPECT_EQ(c.got.alpha(), c.alpha) << c.name;
    }
}

}  // namespace
}  // namespace tovik::paint
