/*
 * Compares the chrome colour sets of three themes: light against dark, and dark against blue haze.
 * It also ties two haze colours to their theme and tests the ends of the blend.
 */
#include "rovivod_ai/src/widgets/chat/web_preview/agent_chrome_colors.h"

#include "core/theme/app_themes.h"
#include "core/theme/theme_data.h"

#include <gtest/gtest.h>

using namespace tovik;
using tovik::rovivod_ai::chat::RovivodChromeColors;

TEST(RovivodChromeColors, EachThemeHasItsOwnSetAndTheSetsInterpolate) {
    const auto& a = RovivodChromeColors::of(*core::AppThemes::lightTheme());
    const auto& b = RovivodChromeColors::of(*core::AppThemes::darkTheme());
    const auto& haze = RovivodChromeColors::of(*core::AppThemes::blueHazeTheme());
    EXPECT_NE(a, b);
    EXPECT_NE(b, haze);
    // The haze header sits on the theme's card colour, its callout text on the page colour.
    EXPECT_EQ(haze.headerBackground, core::AppThemes::blueHazeTheme()->card.color);
    EXPECT_EQ(haze.calloutForeground, core::AppThemes::blueHazeTheme()->scheme.surface);
    // At 0 and 1 the blend must equal its ends exactly; without a second set the first comes back
    // unchanged, even halfway.
    EXPECT_EQ(a.lerp(&b, 0), a);
    EXPECT_EQ(a.lerp(&b, 1), b);
    EXPECT_EQ(a.lerp(nullptr, 0.5), a);
}
