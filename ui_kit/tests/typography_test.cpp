/*
 * Checks how a window's width picks a size class and how that class picks text styles and layouts.
 * classifyWindowWidth supplies the class, AppTextStyles keeps one shared set for each class and
 * bold setting, and AppTheme and AppAdaptiveLayout change what they offer only when a resize
 * crosses a bound. Further tests cover the embedded font and the drawing of single lines.
 */
#include "core/theme/platform_appearance.h"
#include "ui_kit/adaptive/app_adaptive_layout.h"
#include "ui_kit/src/platform/app_fonts.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>

using namespace tovik;
using namespace tovik::ui;

// A bound belongs to the wider class: 600 is already medium and 840 already expanded. The
// fractional cases show that widths aren't rounded first, as 599.9 would then become 600.
TEST(TypographyTest, WidthsClassifyAtTheStrictBounds) {
    const std::pair<double, AppWindowSize> cases[] = {{599, AppWindowSize::compact},
                                                      {599.9, AppWindowSize::compact},
                                                      {600, AppWindowSize::medium},
                                                      {839.9, AppWindowSize::medium},
                                                      {840, AppWindowSize::expanded}};
    for (const auto& [w, size] : cases) EXPECT_EQ(classifyWindowWidth(w), size) << w;
    EXPECT_EQ(toString(AppWindowSize::medium), "AppWindowSize.medium");
}

TEST(TypographyTest, SetsScaleWithTheClassAndBoldText) {
    const auto compact = AppTextStyles::resolve(AppWindowSize::compact, false);
    const auto medium = AppTextStyles::resolve(AppWindowSize::medium, false);
    const auto expanded = AppTextStyles::resolve(AppWindowSize::expanded, false);
    // Sets are compared by identity, which is what lets AppTheme users detect a change by
    // comparing addresses.
    EXPECT_EQ(compact, AppTextStyles::resolve(AppWindowSize::compact, false));  // the same object
    EXPECT_EQ(*compact->text32.fontSize, 32);
    EXPECT_EQ(*medium->text32.fontSize, 35);
    EXPECT_EQ(*expanded->text32.fontSize, 37);
    // Letter spacing follows the scaled font size at -0.009375 of it: 35 gives -0.328125 and 37
    // gives -0.346875.
    EXPECT_DOUBLE_EQ(*medium->text32.letterSpacing, -0.328125);
    EXPECT_DOUBLE_EQ(*expanded->text32.letterSpacing, -0.346875);
    EXPECT_DOUBLE_EQ(*expanded->text64.letterSpacing, -0.578125);
    // The shared sets carry no colour, so the user of a style has to supply one.
    EXPECT_FALSE(compact->text14.color.has_value());
    const auto bold = AppTextStyles::resolve(AppWindowSize::compact, true);
    EXPECT_EQ(*bold->text10.fontWeight, 500);
    EXPECT_EQ(*bold->text16.fontWeight, 500);
    EXPECT_EQ(*bold->text18.fontWeight, 500);
    EXPECT_EQ(*bold->text24.fontWeight, 600);
}

TEST(TypographyTest, AsPublicSansFillsDefaultsAndKeepsTheColour) {
    AppTextStyle bare;
    bare.color = QColor(Qt::red);
    const AppTextStyle s = asPublicSans(bare);
    EXPECT_EQ(s.fontFamily, "PublicSans");
    EXPECT_EQ(*s.fontSize, 14);
    EXPECT_EQ(*s.fontWeight, 400);
    EXPECT_EQ(*s.height, 1.2);
    EXPECT_EQ(*s.letterSpacing, 0);
    EXPECT_EQ(*s.color, QColor(Qt::red));
    // Fields in the second argument win over those already set in the style; the others are kept.
    EXPECT_EQ(*asPublicSans(s, {.fontWeight = 600}).fontWeight, 600);
}

TEST(TypographyTest, FontsAreEmbedded) {
    // Registration has to succeed first, because QFontInfo reports the font really matched and
    // would name a substitute if the family were missing.
    ASSERT_TRUE(AppFonts::ensureRegistered());
    EXPECT_EQ(QFontInfo(AppTypography::textStyle(500, 14, 1, 0).font()).family(), "Public Sans");
}

TEST(TypographyTest, AppThemePublishesANewSetOnlyWhenTheWindowCrossesABound) {
    auto* label = new QLabel;
    AppTheme root(label);
    root.resize(700, 300);
    root.show();
    // Keeps the address of the set and not a copy. From 700 to 800 the window stays medium and the
    // address must not change; at 840 it becomes expanded and must.
    const AppTextStyles* first = &AppTheme::textStylesOf(label);
    EXPECT_EQ(root.windowSize(), AppWindowSize::medium);
    root.resize(800, 300);
    EXPECT_EQ(&AppTheme::textStylesOf(label), first);
    root.resize(840, 300);
    EXPECT_EQ(root.windowSize(), AppWindowSize::expanded);
    EXPECT_NE(&AppTheme::textStylesOf(label), first);
    root.resize(599, 300);
    EXPECT_EQ(root.windowSize(), AppWindowSize::compact);
    // This label has no AppTheme above it, so the lookup has to throw and not fall back to some
    // default set.
    QLabel outside;
    try {
        AppTheme::textStylesOf(&outside);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "No AppTheme found in context. Wrap the tree with AppTheme.");
    }
}

TEST(TypographyTest, AdaptiveLayoutBuildsOnlyTheChosenChildByItsOwnWidth) {
    int built = 0;
    auto make = [&](const char* name) {
        return [&built, name] {
            ++built;
            auto* w = new QLabel;
            w->setObjectName(name);
            return w;
        };
    };
    AppAdaptiveLayout layout(make("compact"), make("medium"), make("expanded"));
    layout.resize(599, 100);
    layout.show();
    const std::pair<int, const char*> cases[] = {
        {599, "compact"}, {600, "medium"}, {839, "medium"}, {840, "expanded"}};
    // The first case repeats the width the layout was shown at and 839 stays within medium, so
    // neither builds anything. Only the steps to 600 and 840 add to the first build, which makes
    // three.
    for (const auto& [w, name] : cases) {
        layout.resize(w, 100);
        EXPECT_EQ(layout.currentChild()->objectName(), name) << w;
    }
    EXPECT_EQ(built, 3);  // one per class change
    layout.resize(900, 100);
    EXPECT_EQ(built, 3);

    // With no medium builder given, a medium width uses the expanded child.
    AppAdaptiveLayout noMedium(make("compact"), {}, make("expanded"));
    noMedium.resize(700, 100);
    noMedium.show();
    EXPECT_EQ(noMedium.currentChild()->objectName(), "expanded");
}

// A one-line text is elided from a prefix: a snippet as long as a whole streamed reply draws the
// same line as its first few hundred characters, and a text that fits is drawn whole.
TEST(TypographyTest, ASingleLineOfAVeryLongTextIsTheLineOfItsStart) {
    AppTextStyle style;
    style.fontSize = 13;
    // This start is 520 characters long, far more than 240 pixels can show, and `whole` adds about
    // 190,000 more behind it.
    const QString start =
        u"The figures of this part come from the notes you shared, each compared "_qs
        u"with the one before, and the largest change is called out. "_qs.repeated(4);
    const QString whole = (start + u"More of the reply. "_qs.repeated(10000)).left(200'000);
    const auto paint = [&](const QString& text, bool* cut) {
        QImage image(240, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        *cut = paintSingleLine(p, QRectF(0, 0, 240, 24), text, style, Qt::black, Qt::AlignLeft);
        return image;
    };
    // Each flag begins as the opposite of what is expected, so a call that never sets its result
    // fails too.
    bool cutWhole = false, cutStart = false, cutShort = true;
    EXPECT_EQ(paint(whole, &cutWhole), paint(start, &cutStart));
    EXPECT_TRUE(cutWhole);
    EXPECT_TRUE(cutStart);
    paint(u"Ada"_qs, &cutShort);
    EXPECT_FALSE(cutShort);
}
