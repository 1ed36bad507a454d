/*
 * Checks the dashed border's geometry and the picker card's parts by numbers, without comparing
 * pixels. The border tests go through two static steps: outline turns a border type, a size and a
 * radius into a path, and dashes cuts that path into pieces whose lengths and starts are measured.
 * The card tests build cards from different options and ask which parts exist, then try the card's
 * static size helpers at their limits.
 */
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/picker/tovik_dotted_border.h"
#include "ui_kit/components/picker/tovik_image_picker_card.h"
#include "ui_kit/src/theme/app_theme.h"

#include <gtest/gtest.h>

using namespace tovik;
using namespace tovik::ui;

namespace picker_test {

double lengthOf(const QPainterPath& p) {
    return p.length();
}

TEST(TovikDottedBorder, DashesEveryTenUnitsAndCutsTheLast) {
    // Dashes of 6 with gaps of 4 start at 0, 10 and so on up to 90. The tenth has just 5 units
    // left before the line ends at 95, so it is cut short and not dropped.
    const auto line = TovikDottedBorder::outline(DottedBorderType::topLine, QSizeF(95, 40), 0);
    const auto pieces = TovikDottedBorder::dashes(line, 6, 4);
    ASSERT_EQ(pieces.size(), 10);
    EXPECT_NEAR(lengthOf(pieces.first()), 6, 1e-9);
    EXPECT_NEAR(pieces.last().pointAtPercent(0).x(), 90, 1e-9);
    EXPECT_NEAR(lengthOf(pieces.last()), 5, 1e-9);
    // The left line is 4 long, less than one dash, and still gives a piece.
    const auto tiny =
        TovikDottedBorder::dashes(TovikDottedBorder::outline(DottedBorderType::leftLine, {10, 4}, 0), 6, 4);
    ASSERT_EQ(tiny.size(), 1);
    EXPECT_NEAR(lengthOf(tiny.first()), 4, 1e-9);
    // A rounded rectangle's dashes follow its whole contour.
    const auto rounded = TovikDottedBorder::outline(DottedBorderType::rRect, {100, 60}, 18);
    double total = 0;
    for (const auto& piece : TovikDottedBorder::dashes(rounded, 6, 4)) total += lengthOf(piece);
    // Six units in every ten are drawn. The last, incomplete period can shift the sum: a tail of 6
    // is drawn whole where the ratio predicts 3.6.
    EXPECT_NEAR(total, rounded.length() * 0.6, 6.5);
    const auto circle = TovikDottedBorder::outline(DottedBorderType::circle, {100, 60}, 0);
    // The circle's diameter comes from the shorter side, 60, and not from the width.
    EXPECT_NEAR(circle.boundingRect().width(), 60, 1e-6);
}

TEST(TovikImagePickerCard, EmptyAndPreviewParts) {
    AppTheme root(new QWidget);
    root.resize(500, 600);
    root.show();
    TovikImagePickerCard blankUrl(
        {.imageUrl = QString(""), .title = "Upload a selfie", .pickLabel = "Choose"});
    EXPECT_FALSE(blankUrl.hasImage());
    EXPECT_NE(blankUrl.pickButton(), nullptr);
    EXPECT_EQ(blankUrl.subtitleText(), nullptr);

    // A picture counts as present once its address is given, loaded or not. With no callbacks or
    // labels set, the optional parts are not made and their getters return null.
    TovikImagePickerCard plain({.imageUrl = QString("http://127.0.0.1:1/a.png")});
    EXPECT_TRUE(plain.hasImage());
    EXPECT_EQ(plain.removeButton(), nullptr);
    EXPECT_EQ(plain.changeButton(), nullptr);
    EXPECT_EQ(plain.readyBadge(), nullptr);
    // The file does not exist, yet the parts asked for are there, because they depend on the
    // options and not on the load.
    TovikImagePickerCard full({.imageFile = QString("/nonexistent.png"),
                               .onRemove = [] {},
                               .onChange = [] {},
                               .changeLabel = "Change",
                               .readyLabel = "Ready"});
    EXPECT_NE(full.removeButton(), nullptr);
    EXPECT_EQ(full.removeButton()->toolTip(), "Remove");
    EXPECT_NE(full.changeButton(), nullptr);
    EXPECT_NE(full.readyBadge(), nullptr);
    EXPECT_EQ(full.height(), 280);

    // The inner radius is 1.2 less than the outer one and stops at zero: 20 gives 18.8, and 1
    // gives 0 instead of -0.2.
    EXPECT_EQ(TovikImagePickerCard::insetRadius(CornerRadii::all(20)), CornerRadii::all(18.8));
    EXPECT_EQ(TovikImagePickerCard::insetRadius(CornerRadii::all(1)), CornerRadii::all(0));
    EXPECT_EQ(TovikImagePickerCard::decodeWidthFor(400, 2), 800);
    // A width that is not finite cannot be turned into pixels, so the result is 0.
    EXPECT_EQ(TovikImagePickerCard::decodeWidthFor(std::numeric_limits<double>::infinity(), 2), 0);
}

}  // namespace picker_test
