/*
 * Pins the mascot's behaviour layer by layer: vocabulary, random numbers and blinking, outlines
 * and path texts, decorations, the state table, eye fitting, and then the engine and controller
 * that combine them. Expected numbers are mostly worked out from the constants in the code, so
 * changing a timing or a size there means changing it here. The engine is handed explicit times
 * and the controller tests that depend on time inject a clock, which makes blends and blinks
 * repeatable. Several tests compare two engines with different histories and demand the same path
 * text.
 */
#include "reactive_revev/src/core/revev_controller.h"
#include "reactive_revev/src/engine/decorations.h"
#include "reactive_revev/src/engine/eye_fitting.h"
#include "reactive_revev/src/engine/face.h"
#include "reactive_revev/src/engine/mascot_engine.h"
#include "reactive_revev/src/engine/path_data.h"
#include "reactive_revev/src/engine/silhouette.h"
#include "reactive_revev/src/engine/states.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tovik::reactive_revev;

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(RevevVocabulary, TextFormsAndColours) {
    // The text form carries the enum type's name before the member's.
    EXPECT_EQ(toText(RevevState::idle), "RevevState.idle");
    EXPECT_EQ(toText(RevevShape::jellyfish), "RevevShape.jellyfish");
    EXPECT_EQ(toText(RevevExpression::unimpressed), "RevevExpression.unimpressed");
    EXPECT_EQ(toText(RevevPredefinedColor::grey), "RevevPredefinedColor.grey");
    EXPECT_EQ(predefinedColorText(RevevPredefinedColor::brown), "#765339");
    EXPECT_EQ(predefinedColorText(RevevPredefinedColor::magenta), "#F4407B");
}

TEST(RevevFace, GeneratorsStartWithKnownValues) {
    struct Case {
        uint32_t seed;
        std::vector<double> first;
    };
    // The first draws of each seed are fixed because decorations and blink times are built from
    // such sequences; another generator would change the picture. The tolerance is half a unit in
    // the sixth decimal, the precision of the expected values.
    for (const auto& c : {Case{24301, {0.411374, 0.131832, 0.681823}}, Case{48879, {0.048474, 0.87274}},
                          Case{659918, {0.089113, 0.436042}}}) {
        Rng rng = createRng(c.seed);
        for (double expected : c.first) EXPECT_NEAR(rng(), expected, 5e-7) << c.seed;
    }
}

TEST(RevevFace, BlinkScheduleAndLid) {
    const auto& b = blinkSchedule();
    // An assertion rather than an expectation, as the lines below index the schedule.
    ASSERT_EQ(b.size(), 317u);
    EXPECT_LT(b.back(), 900);
    EXPECT_NEAR(b[0], 1.4, 1e-9);
    EXPECT_NEAR(b[1], 4.4107, 5e-5);
    // Just 0.24 s after the previous start: a double blink.
    EXPECT_NEAR(b[2], 4.6507, 5e-5);
    EXPECT_NEAR(b[3], 8.3916, 5e-5);
    EXPECT_DOUBLE_EQ(blinkLid(1.0), 1);
    EXPECT_DOUBLE_EQ(blinkLid(1.4), 1);
    // A blink is fully shut 0.081 s after its start and open again by 0.18 s.
    EXPECT_NEAR(blinkLid(1.4 + 0.081), 0, 1e-9);
    EXPECT_NEAR(blinkLid(1.4 + 0.18), 1, 1e-9);
    // The schedule repeats past its end.
    EXPECT_NEAR(blinkLid(900 + 1.4 + 0.081), 0, 1e-6);
    // Three whole periods of 900 s later, the fourth blink shuts the lid at the same offset. The
    // tolerance is wider because wrapping large times costs precision.
    EXPECT_NEAR(blinkLid(3 * 900 + b[3] + 0.081), 0, 1e-6);
}

TEST(RevevFace, LivelinessAndEyePoses) {
    // With the first argument false, blinking and head motion stop while drift and breathing go
    // on.
    const auto still = getLiveliness(false, 3.21, 0);
    EXPECT_EQ(still.lid, 1);
    EXPECT_EQ(still.yaw, 0);
    EXPECT_EQ(still.roll, 0);
    EXPECT_NE(still.driftX, 0);
    EXPECT_NE(still.breath, 1);
    // 1.481 is the first blink's start, 1.4, plus the 0.081 s it takes to shut.
    EXPECT_NEAR(getLiveliness(true, 1.481, 1).lid, 0, 1e-9);

    // No turn and no split: both eyes sit at the centre and face the viewer squarely.
    const auto ahead = eyePoses({0, 0, 0}, 0);
    for (const auto& e : ahead) {
        EXPECT_NEAR(e.x, 0, 1e-12);
        EXPECT_NEAR(e.y, 0, 1e-12);
        EXPECT_NEAR(e.facing, 1, 1e-12);
        EXPECT_NEAR(e.rightX, 1, 1e-12);
        EXPECT_NEAR(e.downY, 1, 1e-12);
    }
    const auto side = eyePoses({90, 0, 0}, 15.46);
    // At a yaw of 90° the eyes stand 15.46° either side of the edge of the head: one still faces
    // the viewer by sin(15.46°), about 0.27, and the other has gone behind.
    EXPECT_NEAR(side[0].facing, std::sin(15.46 * kPi / 180), 1e-9);
    EXPECT_LT(side[1].facing, 0);
    EXPECT_EQ(expressions().size(), 12u);
    EXPECT_EQ(expressions()[7].expression, RevevExpression::suspicious);
}

TEST(RevevSilhouette, PathsAndNumbers) {
    EXPECT_EQ(pathNumber(100), "100.0");
    EXPECT_EQ(pathNumber(-12.5), "-12.5");
    EXPECT_EQ(pathNumber(0.07), "0.07");
    EXPECT_EQ(pathNumber(0.005), "0.01");
    // A small negative rounds to plain zero, with no minus sign left in the text.
    EXPECT_EQ(pathNumber(-0.001), "0.0");
    EXPECT_EQ(capsulePath(10, 20),
              "M-5.0 -5.0A5.0 5.0 0 0 1 0.0 -10.0L0.0 -10.0A5.0 5.0 0 0 1 5.0 -5.0L5.0 5.0A5.0 5.0 0 0 1 0.0 "
              "10.0L0.0 10.0A5.0 5.0 0 0 1 -5.0 5.0Z");
    // An empty size is drawn with a radius of 0.01, so the path keeps its form instead of
    // collapsing to zero-length arcs.
    EXPECT_EQ(
        capsulePath(0, 0),
        "M-0.01 0.0A0.01 0.01 0 0 1 0.0 -0.01L0.0 -0.01A0.01 0.01 0 0 1 0.01 0.0L0.01 0.0A0.01 0.01 0 0 1 "
        "0.0 0.01L0.0 0.01A0.01 0.01 0 0 1 -0.01 0.0Z");
    // Two points enclose nothing, and both builders answer with an empty text.
    const Points two{{0, 0}, {1, 1}};
    EXPECT_EQ(closedPath(two), "");
    EXPECT_EQ(polyPath(two), "");
    EXPECT_EQ(polyPath({{0, 0}, {1.234, 0}, {0, 2}}), "M0.0 0.0L1.23 0.0L0.0 2.0 Z");
    const QString circle = closedPath(toPoints(createCircle(1)));
    EXPECT_TRUE(circle.startsWith("M100.0 0.0C100.0 "));
    EXPECT_TRUE(circle.endsWith("100.0 0.0 Z"));
    // One cubic for each of the 64 outline points, the last leading back to the start.
    EXPECT_EQ(circle.count('C'), 64);
}

TEST(RevevSilhouette, RadiusBlendAndBuilders) {
    std::vector<double> p(64);
    for (int i = 0; i < 64; ++i) p[i] = i;
    EXPECT_DOUBLE_EQ(radiusAtAngle(p, -kPi / 2), radiusAtAngle(p, 3 * kPi / 2));
    // Halfway between the last sample, 63, and the first, 0, the interpolation wraps round and
    // gives 31.5.
    EXPECT_NEAR(radiusAtAngle(p, 2 * kPi * 63.5 / 64), 31.5, 1e-9);

    Silhouette a = createCircle(1, {.rot = 350 * kPi / 180});
    Silhouette b = createCircle(1, {.rot = 10 * kPi / 180});
    // From 350° to 10° the short way passes through 0°, not 180°. The result may land a hair under
    // a full turn or a hair over zero, so the distance is taken to the nearer of the two.
    const double rot = std::fmod(blend(a, b, 0.5).rot, 2 * kPi);
    EXPECT_NEAR(std::min(rot, 2 * kPi - rot), 0, 1e-9);

    const std::vector<double> zeros(64, 0.0);
    // With no largest radius to scale by, the profile comes back unchanged.
    EXPECT_EQ(normalizeProfile(zeros, 1.1), zeros);
    // 49 points for each of the two circles.
    EXPECT_EQ(hullOfCircles(-1, 0, 0.5, 1, 0, 0.5).size(), 98u);
    // A square seen from far outside: every ray from below misses it upwards only.
    const auto missing = profileFromPolygon({{-0.1, -5}, {0.1, -5}, {0.1, -4}, {-0.1, -4}}, 0);
    EXPECT_EQ(missing[0], 0);   // the ray along +x misses every edge
    // Index 48 is three quarters of a turn, which is up because y grows downwards.
    EXPECT_GT(missing[48], 0);  // the ray straight up hits

    Points reuse(3);
    // The vector starts with 3 points and must end with 64, whatever size it came with.
    toPoints(createCircle(1), reuse);
    EXPECT_EQ(reuse.size(), 64u);
    EXPECT_EQ(shapes().size(), 12u);
    for (const auto& s : shapes()) EXPECT_EQ(s.profile->size(), 64u) << shapeName(s.shape).toStdString();
    double maxCloud = 0;
    for (double r : *shapeById(RevevShape::cloud).profile) maxCloud = std::max(maxCloud, r);
    EXPECT_NEAR(maxCloud, 1.02, 1e-12);
}

TEST(RevevDecorations, WheelParticlesArcs) {
    EXPECT_EQ(wheel(0), "#d36969");
    EXPECT_EQ(wheel(120), "#69d369");
    EXPECT_EQ(wheel(195), "#69b9d3");
    // Hues wrap: -30 and 330 are the same colour.
    EXPECT_EQ(wheel(-30), "#d3699e");
    EXPECT_EQ(wheel(330), "#d3699e");

    const auto start = getParticles(0);
    // At time 0 one particle exists already, still fully transparent.
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].alpha, 0);
    const auto later = getParticles(0.2);
    const auto& spec = particlesSpec()[0];
    EXPECT_NEAR(std::hypot(later[0].x, later[0].y), spec.distance * 0.5625, 1e-9);
    EXPECT_EQ(later[0].alpha, 1);
    // The burst is over by 1.5 s, and there is nothing before it begins.
    EXPECT_TRUE(getParticles(1.5).empty());
    EXPECT_TRUE(getParticles(-0.1).empty());

    // Uses the first draw of seed 659918, checked in GeneratorsStartWithKnownValues.
    EXPECT_NEAR(rings()[0].radius, 1.3 + 0.1 * 0.089113, 1e-6);
    ArcSeed behind{1, 0.5, 0, 0, kPi + 0.01, 0.4, 0, 100, 0.05, 0, 0};  // sin θ < 0 over the whole sweep
    // An arc wholly behind the body yields an empty path, which the painter skips.
    EXPECT_EQ(arcRender(behind, 0, 1).path, "");
    const auto front = arcRender(swoosh()[0], 0, 0.5);
    EXPECT_TRUE(front.path.startsWith('M'));
    EXPECT_EQ(front.alpha, 0.5);
    EXPECT_EQ(front.gradient.colors[0], wheel(95));
    EXPECT_NEAR(front.width, 5, 1e-12);
}

TEST(RevevStates, TableAndPoses) {
    ASSERT_EQ(states().size(), 12u);
    // stateById uses the enum value as an index, so a row out of place would silently return
    // another state's pose.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(static_cast<int>(states()[i].state), i);
    const Pose idle = stateById(RevevState::idle).pose(1.7);
    EXPECT_EQ(idle.gaze.yaw, 28.49);
    EXPECT_EQ(idle.split, 15.46);
    EXPECT_EQ(idle.eyes[1].height, 0.412);
    EXPECT_TRUE(idle.dots.empty() && !idle.notif);

    const Pose think0 = stateById(RevevState::thinking).pose(0);
    // 0.3 of the final distance: 0.557 × 0.3 = 0.1671, and 0.532 × 0.3 = 0.1596 on the other side.
    EXPECT_NEAR(think0.dots[0].x, -0.1671, 1e-9);
    EXPECT_NEAR(think0.dots[1].x, 0.1596, 1e-9);
    EXPECT_NEAR(stateById(RevevState::thinking).pose(0.3).dots[0].x, -0.557, 1e-9);

    auto burst = [](double t) { return stateById(RevevState::burst).pose(t); };
    // Between 0.35 s and 1 s the body is scaled to exactly nothing.
    EXPECT_EQ(burst(0.5).sil.sx, 0);
    EXPECT_NEAR(burst(1.1).sil.sx, 0.5, 1e-9);
    // (2.0 - 1.85) / 0.4 = 0.375: the eyes return after the body has regrown.
    EXPECT_NEAR(burst(2.0).eyeAlpha, 0.375, 1e-9);

    auto notify = [](double t) { return stateById(RevevState::notify).pose(t); };
    EXPECT_NEAR(notify(0).notif->radius, 0.15, 1e-12);
    EXPECT_GT(notify(0.2).notif->radius, 0.15);
    EXPECT_EQ(notify(0.45).notif->radius, 0.15);
    // The white rim is 0.054 wider than the resting badge of 0.15.
    EXPECT_NEAR(notify(1).notif->whiteRadius, 0.204, 1e-12);

    auto alert = [](double t) { return stateById(RevevState::alert).pose(t).sil.cx; };
    EXPECT_NEAR(alert(0), -0.087, 1e-12);
    // 0.82 - 0.087, the far end of the slide, before the move back to 0.1 that ends at 2.0 s.
    EXPECT_NEAR(alert(1.5), 0.733, 1e-12);
    EXPECT_NEAR(alert(2.0), 0.1, 1e-12);
    EXPECT_NEAR(alert(2.3), 0.1, 1e-12);

    auto play = [](double t) { return stateById(RevevState::play).pose(t).arcs; };
    EXPECT_EQ(play(0)[0].alpha, 0);
    // The fade-out reaches zero at 2.2 s, a little after the state's 2.0 s cycle.
    EXPECT_EQ(play(2.2)[3].alpha, 0);
    EXPECT_GT(play(1)[0].alpha, 0);
}

TEST(RevevEyeFitting, Offsets) {
    const auto& circle = shapeById(RevevShape::circle).profile;
    EXPECT_EQ(decalageDesYeux(circle, RevevState::idle), (Vec2{0, 0}));
    EXPECT_EQ(decalageDesYeux(nullptr, RevevState::idle), (Vec2{0, 0}));
    for (const auto& s : shapes()) {
        // The three states whose table row has skinned set to false: a skin must not move their
        // eyes.
        for (auto state : {RevevState::thinking, RevevState::alert, RevevState::exclaim}) {
            EXPECT_EQ(decalageDesYeux(s.profile, state), (Vec2{0, 0}));
        }
    }
    const auto& triangle = shapeById(RevevShape::triangle).profile;
    const Vec2 fitted = decalageDesYeux(triangle, RevevState::idle);
    // Skins are recognised by the shared object, so an equal copy of the radii counts as unknown
    // and gets no offset.
    EXPECT_EQ(decalageDesYeux(makeProfile(*triangle), RevevState::idle),
              (Vec2{0, 0}));  // not the skin itself
    EXPECT_EQ(fitted, decalageDesYeux(triangle, RevevState::idle));
    // Offsets are rounded to six decimals, so a million times the value must be a whole number.
    EXPECT_NEAR(fitted.x * 1e6, std::round(fitted.x * 1e6), 1e-6);
    // Offsets stay within the reach of the search.
    for (const auto& s : shapes()) {
        const Vec2 v = decalageDesYeux(s.profile, RevevState::wide);
        EXPECT_LT(std::hypot(v.x, v.y), 2.0) << shapeName(s.shape).toStdString();
    }
}

TEST(RevevEngine, StatesBlendAndFreeze) {
    MascotEngine engine(RevevState::idle, shapeById(RevevShape::circle).profile);
    const BotFrame first = engine.sample(0);
    EXPECT_EQ(first.eyes.size(), 2u);
    EXPECT_EQ(first.bodyAlpha, 1);
    EXPECT_TRUE(first.arcs.empty());

    engine.setState(RevevState::burst, 1.0);
    // Interrupts burst after 0.1 s, while its body is still shrinking.
    engine.setState(RevevState::idle, 1.1);
    const BotFrame frozen = engine.sample(1.1);
    // Blending starts from what was shown at 1.1 (a half-popped body), not from burst's start.
    MascotEngine reference(RevevState::idle, shapeById(RevevShape::circle).profile);
    reference.setState(RevevState::burst, 1.0);
    EXPECT_EQ(frozen.path, reference.sample(1.1).path);
    EXPECT_EQ(frozen.dotsBehind, true);
    // Idle's transition of 0.45 s from 1.1 has ended by 1.6, and with it the dots' place behind
    // the body.
    EXPECT_EQ(engine.sample(1.6).dotsBehind, false);
}

TEST(RevevEngine, EntryBlinkOnlyForStatesThatAskForIt) {
    auto eyeHeight = [](MascotEngine& e, double t) {
        const QString tr = e.sample(t).eyes.at(0).transform;
        // The fourth number of the matrix is the eye's vertical scale, which a blink brings close
        // to zero.
        return tr.section(',', 3, 3).toDouble();
    };
    MascotEngine wink(RevevState::idle, shapeById(RevevShape::circle).profile);
    // Dating the look far before the sampled times leaves no turn of the head still in progress.
    wink.setLook({0, 0, 1, 0}, -10);
    wink.setState(RevevState::wink, 10);
    EXPECT_LT(eyeHeight(wink, 10.1), 0.1);  // shut mid-blink
    MascotEngine same(RevevState::idle, shapeById(RevevShape::circle).profile);
    same.setLook({0, 0, 1, 0}, -10);
    same.setState(RevevState::idle, 10);  // the shown state: no restart, no blink
    // Burst's row has blinkOnEnter off, unlike wink's, so the eyes must stay open where wink's are
    // shut.
    same.setState(RevevState::burst, 10);
    EXPECT_TRUE(same.sample(10.1).eyes.empty() || eyeHeight(same, 10.1) > 0.5);
}

TEST(RevevEngine, LookAndSkinMorph) {
    const auto& circle = shapeById(RevevShape::circle).profile;
    MascotEngine engine(RevevState::idle, circle);
    // A look that is not a number must leave no trace, or it would spread into the eye positions
    // sampled below.
    engine.setLook({std::nan(""), 0, 1, 0}, 0);  // dropped
    engine.setLook({0, 0, 1, 0}, -10);
    const BotFrame ahead = engine.sample(5);
    // Straight ahead: the two eyes mirror each other around the centre line.
    auto ex = [](const BotFrame& f, int i) { return f.eyes.at(i).transform.section(',', 4, 4).toDouble(); };
    // The fifth number of each matrix is the eye's horizontal shift; opposite shifts add up to
    // about zero.
    EXPECT_NEAR(ex(ahead, 0) + ex(ahead, 1), 0, 2.5);

    engine.setShape(shapeById(RevevShape::capsule).profile, 6);
    // Changing the skin in mid-morph starts the new morph from the whole capsule, not from the
    // half-changed outline, so an engine that began as a capsule shows the same body. States
    // differ: they blend from what was shown.
    engine.setShape(shapeById(RevevShape::triangle).profile, 6.1);
    MascotEngine direct(RevevState::idle, shapeById(RevevShape::capsule).profile);
    direct.setLook({0, 0, 1, 0}, -10);
    direct.setShape(shapeById(RevevShape::triangle).profile, 6.1);
    EXPECT_EQ(engine.sample(6.3).path, direct.sample(6.3).path);
    EXPECT_EQ(engine.sample(7).path, direct.sample(7).path);
}

TEST(RevevEngine, FrameTextSnapshot) {
    MascotEngine engine(RevevState::notify, shapeById(RevevShape::circle).profile);
    engine.setLook({0, 0, 1, 0}, -10);
    const BotFrame f = engine.sample(3);
    ASSERT_TRUE(f.badge && f.badgeWhite);
    // Body units times 100: a radius of 0.15 becomes 15, and the rim's 0.204 becomes 20.4.
    EXPECT_NEAR(f.badge->radius, 15, 1e-9);
    EXPECT_NEAR(f.badgeWhite->radius, 20.4, 1e-9);
    ASSERT_EQ(f.eyes.size(), 2u);
    // The notify pose's eyes, 0.505 by 0.498, at 100 units to a body radius.
    EXPECT_EQ(f.eyes[0].path, capsulePath(50.5, 49.8));
    EXPECT_TRUE(f.eyes[0].transform.startsWith("matrix("));
    EXPECT_EQ(f.eyes[0].transform.count(','), 5);
    EXPECT_FALSE(f.eyes[0].transform.contains(' '));
    EXPECT_EQ(f.path.count('C'), 64);
}

TEST(RevevController, NotifiesColoursAndLook) {
    double now = 0;
    // The clock is injected and stays at 0, so nothing here depends on real time.
    RevevController c(std::nullopt, RevevPredefinedColor::brown, RevevShape::circle, RevevState::idle,
                      [&] { return now; });
    int changes = 0;
    const int handle = c.addListener([&] { ++changes; });
    c.setState(RevevState::idle);
    // Setting the state already shown is silent.
    EXPECT_EQ(changes, 0);
    c.setState(RevevState::thinking);
    EXPECT_EQ(changes, 1);
    c.setColor(std::nullopt, RevevPredefinedColor::brown);
    // Setting a colour notifies even when it equals the current one.
    EXPECT_EQ(changes, 2);
    // Opacity comes first, then the channels of #765339.
    EXPECT_EQ(c.resolvedColor(), (RevevColor{1, 0x76 / 255.0, 0x53 / 255.0, 0x39 / 255.0}));
    c.setColor(std::nullopt, std::nullopt);
    // With neither a custom nor a predefined colour, the result is opaque black.
    EXPECT_EQ(c.resolvedColor(), (RevevColor{1, 0, 0, 0}));
    c.setShape(RevevShape::circle);
    // Still 3: the count rose with the cleared colour, and the unchanged shape added nothing.
    EXPECT_EQ(changes, 3);
    c.removeListener(handle);
    c.setState(RevevState::idle);
    EXPECT_EQ(changes, 3);

    RevevController real(std::nullopt, std::nullopt, RevevShape::circle, RevevState::idle);
    EXPECT_GE(real.elapsed(), 0);
}

TEST(RevevController, LookAtTurnsTheHead) {
    double now = 5;
    RevevController c(std::nullopt, RevevPredefinedColor::blue, RevevShape::circle, RevevState::wide,
                      [&] { return now; });
    c.lookAt(0, 0, -10);
    const BotFrame ahead = c.engine().sample(5);
    c.lookAt(10, -20, -10);
    const BotFrame aside = c.engine().sample(5);
    auto pos = [](const BotFrame& f, int i, int part) {
        return f.eyes.at(i).transform.section(',', part, part).remove(')').toDouble();
    };
    EXPECT_LT(pos(aside, 0, 4), pos(ahead, 0, 4));  // to the viewer's left
    EXPECT_LT(pos(aside, 0, 5), pos(ahead, 0, 5));  // up
    c.lookAt(0, 0);                                 // eases over 0.24 s from now
    // 0.05 s into the turn the eye lies between the old look and the settled one sampled at 5.3.
    const double mid = pos(c.engine().sample(5.05), 0, 4);
    EXPECT_GT(mid, pos(aside, 0, 4));
    EXPECT_LT(mid, pos(c.engine().sample(5.3), 0, 4) + 1e-9);
}

TEST(RevevPathData, ReadsWhatTheEngineWritesAndRefusesTheRest) {
    const auto body = readPathData(closedPath(toPoints(createCircle(1))));
    ASSERT_TRUE(body);
    // One move, 64 cubics and one close.
    EXPECT_EQ(body->size(), 66u);
    const auto capsule = readPathData(capsulePath(10, 20));
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->back().kind, PathOp::Kind::close);
    // The first quarter arc is read as a single cubic ending at the top of the capsule.
    EXPECT_NEAR(capsule->at(1).x, 0, 1e-9);
    EXPECT_NEAR(capsule->at(1).y, -10, 1e-9);
    ASSERT_TRUE(readPathData(u""));
    // An empty text is valid and gives no operations, unlike a malformed one, which gives no
    // result.
    EXPECT_TRUE(readPathData(u"")->empty());
    EXPECT_TRUE(readPathData(u"M1 2L3 4 Z"));
    // Among the faults: a line before any move, missing numbers, an unsupported command, an arc
    // flag of 2, numbers after a close, a doubled sign and a value too large for a double.
    for (const char16_t* bad : {u"L1 2", u"M1", u"M1 2Q3 4 5 6", u"M1 2C1 2 3", u"M1 2A5 5 0 2 1 3 3",
                                u"M1 x", u"12 3", u"M1 2 Z 4", u"M--1 2", u"M1e999 2"}) {
        EXPECT_FALSE(readPathData(bad)) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(RevevEngine, HiddenAndAvertedEyes) {
    const auto& circle = shapeById(RevevShape::circle).profile;
    MascotEngine thinking(RevevState::thinking, circle);
    const BotFrame dots = thinking.sample(1);
    EXPECT_TRUE(dots.eyes.empty());  // eye alpha 0: no eyes and no blink
    // Two dots and not three, as the body plays the middle one.
    EXPECT_EQ(dots.dots.size(), 2u);

    MascotEngine turned(RevevState::idle, circle);
    turned.setLook({90, 0, 1, 0}, -10);
    const BotFrame side = turned.sample(1);
    ASSERT_EQ(side.eyes.size(), 1u);            // the far eye is behind the head
    EXPECT_NEAR(side.eyes[0].alpha, 1, 1e-12);  // facing sin(15.46°) is past the fade-in

    // Entering burst (no entry blink) keeps the eyes as they were until they hide.
    MascotEngine idle(RevevState::idle, circle);
    idle.setLook({0, 0, 1, 0}, -10);
    idle.setState(RevevState::swirl, 20);
    const QString mid = idle.sample(20.1).eyes.at(0).transform;
    // Near 0.06 and not 0: a shut eye remains as a thin line.
    EXPECT_NEAR(mid.section(',', 3, 3).toDouble(), 0.06, 0.02);  // shut in swirl's entry blink
}

TEST(RevevSilhouette, HullOfEqualCirclesHasStraightTangents) {
    const Points hull = hullOfCircles(-0.5, 0, 0.3, 0.5, 0, 0.3);
    // β = π/2: the first arc ends straight above or below its centre, and so does the second begin.
    EXPECT_NEAR(std::abs(hull[48].y), 0.3, 1e-12);
    EXPECT_NEAR(hull[48].x, -0.5, 1e-12);
    EXPECT_NEAR(hull[49].x, 0.5, 1e-12);
    EXPECT_NEAR(hull[49].y, hull[48].y, 1e-12);
}
