/*
 * Digits and punctuation are passed over, the first Hebrew, Arabic, Greek or Latin letter decides,
 * and text without such a letter runs left to right.
 */
#include <gtest/gtest.h>

#include "kiv_latex_ui/text_direction.h"

namespace tovik::latex_ui {
namespace {

TEST(TextDirection, FirstStrongCharacterDecides) {
    EXPECT_EQ(firstStrongDirection(u"12 \u0628"), Qt::RightToLeft);
    EXPECT_EQ(firstStrongDirection(u"12, 3.4!"), Qt::LeftToRight);
    EXPECT_EQ(firstStrongDirection(u"\u0394\u0628"), Qt::LeftToRight);
    EXPECT_EQ(firstStrongDirection(u"\u05d0bc"), Qt::RightToLeft);
    EXPECT_EQ(firstStrongDirection(u""), Qt::LeftToRight);
}

}  // namespace
}  // namespace tovik::latex_ui
