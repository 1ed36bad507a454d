/*
 * Checks the thinking orb from its numbers up to the widget. Presets are resolved into parameter
 * maps, the mode functions turn those and a time into lists of dots, paintDots draws the dots, and
 * OrbPainter and ThinkingOrb place and animate the result. The tests call each stage directly with
 * a fixed time, so most expected values can be worked out by hand. Only the last test needs a
 * shown window and a running event loop.
 */
#include "ui_kit/components/thinking_orb/thinking_orb.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/thinking_orb/orb_core.h"
#include "ui_kit/components/thinking_orb/orb_cube.h"
#include "ui_kit/components/thinking_orb/orb_modes.h"
#include "ui_kit/components/thinking_orb/orb_presets.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace tovik;
using namespace tovik::ui;
using namespace tovik::ui::orb;

namespace thinking_orb_test {

// Comparing the sizes first catches parameters that shouldn't be there, which the loop alone would
// miss. A missing key reads as -999, far from the expected values used here, so it fails under its
// own name.
void expectParams(const OrbParams& actual, std::initializer_list<std::pair<const char*, double>> expected) {
    EXPECT_EQ(actual.entries().size(), expected.size());
    for (const auto& [k, v] : expected) EXPECT_NEAR(actual.get(k, -999), v, 1e-9) << k;
}

TEST(OrbPresets, ResolvedMapsAndIdentity) {
    // Resolving the same state and size twice must give the same object, not just an equal one:
    // OrbPainter keeps a plain pointer to it, as the painter test below does.
    const Resolved& globe = resolvePreset(OrbState::searching, OrbSizeKey::large);
    EXPECT_EQ(&globe, &resolvePreset(OrbState::searching, OrbSizeKey::large));
    EXPECT_EQ(globe.mode, ModeKey::globe);
    EXPECT_EQ(globe.speed, 2.015);
    expectParams(globe.params, {{"latRings", 11},
                                {"lonDensity", 29},
                                {"rBase", 0.69},
                                {"rDepth", 1.955},
                                {"rBoost", 1.0},
                                {"inkFar", 0.62},
                                {"inkSpan", 0.54},
                                {"rsPow", 0.6},
                                {"rMin", 0.3},
                                {"rSizeMul", 1.15},
                                {"scanMul", 4.08},
                                {"dimBase", 0.45}});
    // The counts here match the first case of ScalingRules: 5, 88 and 150 at a factor of 0.25
    // become 3, 44 and 38. The radii carry the factor 0.85 that rSizeMul records, while rMin and
    // rsPow are left alone.
    expectParams(resolvePreset(OrbState::composing, OrbSizeKey::large).params, {{"lanes", 3},
                                                                                {"segs", 44},
                                                                                {"ghostN", 38},
                                                                                {"rBase", 0.935},
                                                                                {"rDepth", 1.445},
                                                                                {"rsPow", 0.6},
                                                                                {"rMin", 0.3},
                                                                                {"rSizeMul", 0.85},
                                                                                {"spin", 0.0},
                                                                                {"bandMul", 3.9},
                                                                                {"wobMul", 1.0}});
    expectParams(resolvePreset(OrbState::working, OrbSizeKey::small).params, {{"orbitN", 3},
                                                                              {"ghostN", 10},
                                                                              {"ghostR", 2.16},
                                                                              {"ghostA", 0.5},
                                                                              {"particles", 3},
                                                                              {"partR", 2.88},
                                                                              {"partRDepth", 3.84},
                                                                              {"rsPow", 0.6},
                                                                              {"rMin", 0.3},
                                                                              {"rSizeMul", 2.4}});
    expectParams(
        resolvePreset(OrbState::shaping, OrbSizeKey::large).params,
        {{"rDot", 0.008295}, {"iconD", 0.54}, {"rMin", 0.25}, {"rSizeMul", 0.395}, {"spread", 1.45}});
    // The limit itself belongs to the large side: 39.9 is small and 40 is large.
    EXPECT_EQ(sizeKeyFor(39.9), OrbSizeKey::small);
    EXPECT_EQ(sizeKeyFor(40), OrbSizeKey::large);
}

TEST(OrbPresets, ScalingRules) {
    // Paired counts are scaled by the square root of the factor, so that their product follows the
    // factor; a single count takes it whole. At 0.25 that gives 5 × 0.5 = 2.5, rounded to 3, then
    // 88 × 0.5 = 44, and 150 × 0.25 = 37.5, rounded to 38.
    expectParams(scaleCounts({{"lanes", 5}, {"segs", 88}, {"ghostN", 150}}, 0.25),
                 {{"lanes", 3}, {"segs", 44}, {"ghostN", 38}});
    expectParams(scaleCounts({{"lanes", 5}, {"segs", 88}, {"ghostN", 150}}, 0.051),
                 {{"lanes", 2}, {"segs", 20}, {"ghostN", 8}});
    // lonDensity belongs to two pairs but scales once.
    expectParams(scaleCounts({{"latRings", 16}, {"rings", 16}, {"lonDensity", 40}}, 0.25),
                 {{"latRings", 8}, {"rings", 16}, {"lonDensity", 20}});
    expectParams(scaleCounts({{"iconD", 0.01}}, 0.5), {{"iconD", 0.02}});
    // A missing rSizeMul counts as 1 and is added. Repeated scaling multiplies up, so 2 and then 2
    // again gives 4 for both the radius and the recorded factor.
    const OrbParams once = scaleRadii({{"rBase", 1}}, 2);
    expectParams(once, {{"rBase", 2}, {"rSizeMul", 2}});
    expectParams(scaleRadii(once, 2), {{"rBase", 4}, {"rSizeMul", 4}});
}

TEST(OrbCore, ProjectionScaleHashAndLattice) {
    // With both angles at zero the projection is only a shift and a scale: x = 50 + 10 × 1 = 60.
    // Height is flipped, because screen y grows downwards, so a point one unit up lands at 60 - 10
    // = 50.
    const Projection flat = makeProj(0, 0, 50, 60, 10);
    auto a = flat(1, 0, 0);
    EXPECT_DOUBLE_EQ(a.x, 60);
    EXPECT_DOUBLE_EQ(a.y, 60);
    EXPECT_DOUBLE_EQ(a.depth, 0);
    auto b = flat(0, 1, 0);
    EXPECT_DOUBLE_EQ(b.x, 50);
    EXPECT_DOUBLE_EQ(b.y, 50);
    // A quarter turn by the first angle brings the depth axis onto screen x. The comparison allows
    // a small error because the cosine of M_PI / 2 isn't exactly zero in floating point.
    EXPECT_NEAR(makeProj(M_PI / 2, 0, 50, 60, 10)(0, 0, 1).x, 60, 1e-9);
    EXPECT_DOUBLE_EQ(radiusScale(300, 0.3), 1);
    // The scale is the size relative to 300, raised to the given power: (164 / 300) ^ 0.6 is about
    // 0.696, so dots shrink more slowly than the orb does.
    EXPECT_NEAR(radiusScale(164, 0.6), 0.696, 0.001);
    EXPECT_NEAR(1.7 * 78.233, 132.9961, 1e-9);
    const double h = hash(3, 1.7);
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 1);
    // Two steps from pole to pole make three rings. The poles hold a single point each, as a full
    // ring there would stack its points, and the list runs from y = -1 up to y = 1.
    const auto lattice = sphereLattice(2, 4);
    ASSERT_EQ(lattice.size(), 6u);  // rings of 1, 4 and 1
    EXPECT_NEAR(lattice[0].y, -1, 1e-12);
    EXPECT_NEAR(lattice[5].y, 1, 1e-12);
}

// Draws the dots on a transparent image and returns its middle pixel. A dot at 10.5, 10.5 is
// centred on pixel (10, 10), so a radius of 3 covers that pixel fully and its colour has no
// blended edge. A Dot is filled in the order x, y, z, radius, ink, alpha.
QRgb pixelAfter(std::vector<Dot> dots, bool dark, double rMin = 0.3) {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QBrush brush(Qt::SolidPattern);
    paintDots(p, dots, dark, brush, rMin);
    p.end();
    return image.pixel(10, 10);
}

TEST(OrbCore, PaintDotsThresholdsAndColours) {
    // Dots fainter than 0.02 are skipped, and 0.02 itself is drawn. At that alpha the pixel still
    // gets about 5 of 255, enough to tell the two cases apart.
    EXPECT_EQ(qAlpha(pixelAfter({{10.5, 10.5, 0, 3, 0, 0.019}}, false)), 0);
    EXPECT_GT(qAlpha(pixelAfter({{10.5, 10.5, 0, 3, 0, 0.02}}, false)), 0);
    // Ink runs in opposite directions in the two looks: 0 is white on dark and black on light, 1
    // the reverse. Values above 1 are clamped before the colour is worked out.
    EXPECT_EQ(pixelAfter({{10.5, 10.5, 0, 3, 0, 1}}, true),
              qRgba(255, 255, 255, 255));  // ink 0 on dark: white
    EXPECT_EQ(pixelAfter({{10.5, 10.5, 0, 3, 1, 1}}, true), qRgba(0, 0, 0, 255));
    EXPECT_EQ(pixelAfter({{10.5, 10.5, 0, 3, 1.4, 1}}, false), qRgba(255, 255, 255, 255));  // clamped to 1
    EXPECT_GT(qAlpha(pixelAfter({{10.5, 10.5, 0, 0.01, 0, 1}}, false, 2)), 0);              // drawn at rMin
    // Near dots cover far ones whatever the order given.
    EXPECT_EQ(pixelAfter({{10.5, 10.5, 1, 3, 0, 1}, {10.5, 10.5, -1, 3, 1, 1}}, false), qRgba(0, 0, 0, 255));
}

TEST(OrbModes, GlobeAndWave) {
    for (const Dot& d : globeDots(100, 1.3, {{"dimBase", 1}})) EXPECT_DOUBLE_EQ(d.alpha, 1);
    // Dots behind the centre take exactly dimBase as their alpha. The flag proves that at least
    // one such dot was met; without it a globe with no back half would pass unnoticed.
    bool sawBack = false;
    for (const Dot& d : globeDots(100, 1.3, {{"dimBase", 0.45}}))
        if (d.z < 0) {
            sawBack = true;
            EXPECT_NEAR(d.alpha, 0.45, 1e-12);
        }
    EXPECT_TRUE(sawBack);
    // Ring 0 at t = 0 is the south pole, at radius 0.88 B (its wave is 0).
    const auto wave = waveDots(200, 0, {{"rings", 4}});
    // With a box of 200 the half size is 100, so m = 0.88 × 0.874 × 100 = 76.9. The tilt of 0.38
    // then splits it into y = 100 + 71.4 = 171.4, low on the screen, and z = -28.5, away from the
    // viewer.
    const double m = 0.88 * 0.874 * 100;
    EXPECT_NEAR(wave.front().y, 100 + m * std::cos(0.38), 1e-9);
    EXPECT_NEAR(wave.front().z, -m * std::sin(0.38), 1e-9);
}

TEST(OrbCube, CycleStatesAndMoves) {
    // At 0.42 a move, 14 turns out and the same 14 back take 11.76, and the cycle starts again at
    // 12.96. A time of 12.0 falls in the rest between, where no move is active and no slice is
    // turned.
    const auto rest = solveCycle(14, 12.0);
    EXPECT_EQ(rest.active, -1);
    for (double p : rest.progress) EXPECT_EQ(p, 0);
    EXPECT_EQ(solveCycle(14, 12.96).active, solveCycle(14, 0).active);
    const auto early = solveCycle(14, 0.21);
    EXPECT_EQ(early.active, 0);
    // A move turns during the first 70% of its slot and holds for the remainder. At 0.21 it is
    // halfway through the slot, 0.5 / 0.7 = 0.714 of the turn, and the cubic ease gives 1 - 0.286³
    // = 0.977. At 0.35 the turn is over, so progress is exactly 1.
    EXPECT_NEAR(early.progress[0], 1 - std::pow(1 - 0.21 / 0.42 / 0.7, 3), 1e-12);
    EXPECT_NEAR(early.progress[0], 0.9767, 1e-4);
    const auto held = solveCycle(14, 0.35);
    EXPECT_EQ(held.active, 0);
    EXPECT_EQ(held.progress[0], 1);
    // The way back starts at 14 × 0.42 = 5.88 and undoes the last move first. After 0.1 of it the
    // ease has reached 0.713, so move 13 is still 0.287 turned while move 12 is untouched at 1.
    const auto solving = solveCycle(14, 5.98);
    EXPECT_EQ(solving.active, 13);
    EXPECT_EQ(solving.progress[12], 1);
    EXPECT_NEAR(solving.progress[13], 0.2873, 1e-3);
    // The moves must be the same on every call, and a shorter list must be the start of a longer
    // one, so a different count doesn't change the early turns.
    const auto m14 = makeMoves(14), m10 = makeMoves(10);
    EXPECT_EQ(makeMoves(14), m14);
    EXPECT_TRUE(std::equal(m10.begin(), m10.end(), m14.begin()));
    // Slice boundaries: lo belongs to the slice, hi to the next.
    const std::vector<Move> one{{0, 0, 0.5, M_PI / 2}};
    CycleState full;
    full.active = 0;
    full.progress = {1};
    // The slice covers 0 up to but not including 0.5 along the first axis, so a point on a shared
    // boundary is turned by one slice and never by two. The quarter turn about that axis carries
    // (0.2, 1, 0) to (0.2, 0, 1).
    EXPECT_TRUE(applyMoves(one, full, 0, 1, 0).taken);
    EXPECT_FALSE(applyMoves(one, full, 0.5, 1, 0).taken);
    const auto turned = applyMoves(one, full, 0.2, 1, 0);
    EXPECT_NEAR(turned.y, 0, 1e-12);
    EXPECT_NEAR(turned.z, 1, 1e-12);
}

TEST(OrbModes, OrbitsRibbonMorph) {
    // Particles of one orbit start evenly spaced; nothing divides by zero.
    for (const Dot& d : orbitsDots(164, 0, {{"orbitN", 40}})) {
        EXPECT_TRUE(std::isfinite(d.x));
        EXPECT_TRUE(std::isfinite(d.y));
    }
    // With spin, ghosts and wobble all at zero, nothing may move the band sideways. The sizes are
    // asserted before the loop because it indexes both lists by the length of the first.
    const OrbParams still{{"spin", 0}, {"ghostN", 0}, {"wobMul", 0}};
    const auto a = ribbonDots(164, 0, still), b = ribbonDots(164, 10, still);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i].x, b[i].x, 1e-9);  // spin 0: the band stays put
    // The dot count is lanes times segs once ghosts are off. In the next case bandMul widens the
    // band: 3 × 3.9 = 11.7, rounded to 12 lanes of one segment each.
    EXPECT_EQ(ribbonDots(164, 0, {{"lanes", 1}, {"ghostN", 0}, {"segs", 10}}).size(), 10u);
    EXPECT_EQ(ribbonDots(164, 0, {{"lanes", 3}, {"bandMul", 3.9}, {"ghostN", 0}, {"segs", 1}}).size(), 12u);

    EXPECT_EQ(morphN(0.1), 6);
    EXPECT_EQ(morphN(0.54), 18);
    EXPECT_EQ(morphDots(164, 0, resolvePreset(OrbState::shaping, OrbSizeKey::large).params).size(), 18u);
    EXPECT_NEAR(morphDots(164, 0, resolvePreset(OrbState::shaping, OrbSizeKey::large).params)[0].radius, 2.66,
                0.01);
    // The outline starts at the middle of the top edge and is measured by length: 0.2 + 0.4 + 0.4
    // + 0.4 + 0.2 = 1.6. A fraction of 0.125 is therefore 0.2 along, at the first corner, and 0.5
    // is the middle of the bottom edge.
    const PolyPath square({{0, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}, {-0.2, -0.2}});
    EXPECT_NEAR(square.total(), 1.6, 1e-12);
    EXPECT_NEAR(morphSquare(0).y(), -0.2, 1e-12);
    EXPECT_NEAR(morphSquare(0.5).x(), 0, 1e-12);
    EXPECT_NEAR(morphSquare(0.5).y(), 0.2, 1e-12);
    EXPECT_NEAR(morphSquare(0.125).x(), 0.2, 1e-12);
    EXPECT_NEAR(morphSquare(0.125).y(), -0.2, 1e-12);
    // At m = 1.4 the source shape alone: the circle's top point first.
    const auto circle = morphDots(100, 1.4, {{"iconD", 1}});
    EXPECT_NEAR(circle[0].x, 50, 1e-9);
    EXPECT_NEAR(circle[0].y, 50 - 0.24 * (1 + 0.02 * std::sin(3.1 * 1.4)) * 100, 1e-9);
}

// Returns the smallest rectangle around every pixel that isn't fully transparent. It stays a null
// rectangle when nothing was drawn, which the empty area case relies on.
QRect inkBounds(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) r |= QRect(x, y, 1, 1);
    return r;
}

// In a 200 by 100 area the orb takes a square of 100, centred, so its ink must lie between x = 50
// and x = 150. The fixed time makes the drawing the same on each run. A zero width must leave the
// image untouched.
TEST(OrbPainter, CentresInTheShorterSideAndSkipsEmptyAreas) {
    OrbPainter painter;
    painter.preset = &resolvePreset(OrbState::searching, OrbSizeKey::large);
    painter.fixedTime = 0.6;
    QBrush brush(Qt::SolidPattern);
    QImage wide(200, 100, QImage::Format_ARGB32);
    wide.fill(Qt::transparent);
    {
        QPainter p(&wide);
        painter.paint(p, QSizeF(200, 100), brush);
    }
    const QRect ink = inkBounds(wide);
    EXPECT_GE(ink.left(), 50);
    EXPECT_LE(ink.right(), 150);
    QImage none(10, 10, QImage::Format_ARGB32);
    none.fill(Qt::transparent);
    {
        QPainter p(&none);
        painter.paint(p, QSizeF(0, 10), brush);
    }
    EXPECT_TRUE(inkBounds(none).isNull());

    // An unchanged copy needs no repaint, while a change of look alone does.
    OrbPainter same = painter;
    EXPECT_FALSE(same.shouldRepaint(painter));
    same.dark = true;
    EXPECT_TRUE(same.shouldRepaint(painter));
}

TEST(ThinkingOrb, ReducedMotionHoldsOnePoseAndHiddenOrbsCostNoFrames) {
    // The override is shared by the whole process, so it is lifted again before the second half,
    // where the orbs have to move. While it is on, both speeds give the same time, 0.6.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    ThinkingOrb slow({.speed = 0.25}), fast({.speed = 3});
    EXPECT_EQ(slow.painter().animationTime(), 0.6);
    EXPECT_EQ(fast.painter().animationTime(), 0.6);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);

    QWidget window;
    window.resize(300, 300);
    auto* shown = new ThinkingOrb({}, &window);
    auto* hidden = new ThinkingOrb({}, &window);
    hidden->hide();
    window.show();
    // Waiting for five frames of the visible orb gives the hidden one the same chance to paint, so
    // its count of zero means something. Hiding an orb must stop its ticking at once, with no
    // further turn of the event loop.
    ASSERT_TRUE(test::spinUntil([&] { return shown->framesPainted() >= 5; }));
    EXPECT_TRUE(shown->isTicking());
    EXPECT_FALSE(hidden->isTicking());
    EXPECT_EQ(hidden->framesPainted(), 0);
    shown->hide();
    EXPECT_FALSE(shown->isTicking());

    // auto follows the theme's brightness; dark and light hold whatever the theme.
    core::ThemeScope darkScope(core::AppThemes::darkTheme());
    auto* automatic = new ThinkingOrb({.theme = OrbTheme::automatic}, &darkScope);
    auto* light = new ThinkingOrb({.theme = OrbTheme::light}, &darkScope);
    EXPECT_TRUE(automatic->isDark());
    EXPECT_FALSE(light->isDark());
    // The scope is never shown, so this also checks that a theme change reaches an orb without a
    // paint.
    darkScope.setTheme(core::AppThemes::lightTheme());
    EXPECT_FALSE(automatic->isDark());
}

}  // namespace thinking_orb_test
