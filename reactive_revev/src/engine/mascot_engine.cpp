/*
 * Turns a state, a shape and a look, all changing over time, into one drawable frame. The setters
 * only record what changed and when; the easing is worked out from those times whenever a frame is
 * sampled. A frame starts from the state's pose, blends it with the pose being left, then adds
 * look, idle motion and blinks before projecting the eyes, dots, badge and arcs. The times passed
 * to setters and to sampling have to come from the same clock.
 */
#include "reactive_revev/src/engine/mascot_engine.h"
#include "reactive_revev/src/engine/engine_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::reactive_revev {

namespace {

using easings::easeOutQuint;
double lerp(double a, double b, double k) {
    return a + (b - a) * k;
}

EyeCfg lerpEye(const EyeCfg& a, const EyeCfg& b, double k) {
    return {lerp(a.width, b.width, k), lerp(a.height, b.height, k), lerp(a.openness, b.openness, k),
            lerp(a.tilt, b.tilt, k)};
}

// Eases an offset from one value to another. Equal ends return at once, and a finished move
// returns the target exactly.
Vec2 surAxe(double t, double t0, double duration, Vec2 from, Vec2 to) {
    if (from == to) {
        return to;
    }
    const double e = (t - t0) / duration;
    if (e >= 1) {
        return to;
    }
    const double k = easeOutQuint(clamp01(e));
    return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}

}  // namespace

// Mixes two poses, with k = 0 giving the first and k = 1 the second. Dots and arcs have no
// counterparts to interpolate with, so both sets are kept and cross-faded: at k = 0.25 the old
// ones hold 75 % of their alpha and the new ones 25 %.
Pose blendPose(const Pose& a, const Pose& b, double k) {
    Pose p;
    for (DotRender d : a.dots) {
        d.alpha *= 1 - k;
        p.dots.push_back(std::move(d));
    }
    for (DotRender d : b.dots) {
        d.alpha *= k;
        p.dots.push_back(std::move(d));
    }
    for (ArcSpec s : a.arcs) {
        s.alpha *= 1 - k;
        p.arcs.push_back(s);
    }
    for (ArcSpec s : b.arcs) {
        s.alpha *= k;
        p.arcs.push_back(s);
    }
    p.sil = blend(a.sil, b.sil, k);
    p.offX = lerp(a.offX, b.offX, k);
    p.offY = lerp(a.offY, b.offY, k);
    p.split = lerp(a.split, b.split, k);
    p.eyeAlpha = lerp(a.eyeAlpha, b.eyeAlpha, k);
    p.bodyAlpha = lerp(a.bodyAlpha, b.bodyAlpha, k);
    p.gaze = {lerp(a.gaze.yaw, b.gaze.yaw, k), lerp(a.gaze.pitch, b.gaze.pitch, k),
              lerp(a.gaze.roll, b.gaze.roll, k)};
    p.eyes = {lerpEye(a.eyes[0], b.eyes[0], k), lerpEye(a.eyes[1], b.eyes[1], k)};
    // The badge and the dot layer cannot be mixed, so they switch at the halfway point.
    p.notif = k < 0.5 ? a.notif : b.notif;
    p.dotsBehind = k < 0.5 ? a.dotsBehind : b.dotsBehind;
    return p;
}

MascotEngine::MascotEngine(RevevState state, Profile profile) : _state(state), _profile(std::move(profile)) {}

// Starts a transition from whatever is on show at t.
void MascotEngine::setState(RevevState s, double t) {
    if (s == _state) {
        return;
    }
    // A change in the middle of a transition freezes the mixed pose, so the next blend starts from
    // it without a jump. This has to happen before _state and _start are overwritten, because
    // poseComposee reads them.
    if (_previous && stateById(_state).transition > t - _start) {
        _frozen = poseComposee(t);
    } else {
        // Once the last transition is over, the state being left keeps animating during the blend,
        // and an old frozen pose must not take its place.
        _frozen.reset();
    }
    _previous = _state;
    _previousStart = _start;
    _state = s;
    _start = t;
    if (stateById(s).blinkOnEnter) {
        _entryBlink = t;
    }
}

void MascotEngine::setShape(Profile p, double t) {
    if (p == _profile) {
        return;
    }
    _previousProfile = _profile;
    _profile = std::move(p);
    _skinChange = t;
}

void MascotEngine::setLook(const Look& l, double t) {
    // A single NaN would pass through the interpolation into later looks, so such a look is
    // dropped whole and the current one stays.
    if (!std::isfinite(l.yaw) || !std::isfinite(l.pitch) || !std::isfinite(l.weight) ||
        !std::isfinite(l.wander)) {
        return;
    }
    // Taken before the target is replaced, so a new look issued midway continues from the present
    // direction.
    _lookOrigin = lookAtTime(t);
    _lookTarget = l;
    _lookChange = t;
}

Look MascotEngine::lookAtTime(double t) const {
    const double a = (t - _lookChange) / 0.24;
    if (a >= 1) {
        return _lookTarget;
    }
    const double k = easeOutQuint(clamp01(a));
    return {lerp(_lookOrigin.yaw, _lookTarget.yaw, k), lerp(_lookOrigin.pitch, _lookTarget.pitch, k),
            lerp(_lookOrigin.weight, _lookTarget.weight, k), lerp(_lookOrigin.wander, _lookTarget.wander, k)};
}

// Morphs the outline over 0.45 s. If either profile is missing there is nothing to interpolate,
// and the current one applies at once.
Profile MascotEngine::shapeAtTime(double t) const {
    if (!_previousProfile || !_profile) {
        return _profile;
    }
    const double a = (t - _skinChange) / 0.45;
    if (a >= 1) {
        return _profile;
    }
    const double k = easeOutQuint(clamp01(a));
    std::vector<double> radii(_profile->size());
    for (size_t i = 0; i < radii.size(); ++i) {
        // Both profiles are read at the same index, so they need the same number of radii.
        radii[i] = lerp((*_previousProfile)[i], (*_profile)[i], k);
    }
    return makeProfile(std::move(radii));
}

Pose MascotEngine::posed(const StateDef& def, const Profile& profile, double tau) const {
    Pose pose = def.pose(tau);
    if (def.skinned && profile) {
        pose.sil.profile = profile;
    }
    return pose;
}

// The pose a transition starts from. The frozen pose goes first because _previous is set in that
// case too. A live previous state gets the present blended profile, so a shape change goes on
// through the transition.
std::optional<Pose> MascotEngine::origine(const Profile& profile, double t) const {
    if (_frozen) {
        return _frozen;
    }
    if (_previous) {
        return posed(stateById(*_previous), profile, std::max(0.0, t - _previousStart));
    }
    return std::nullopt;
}

// The blended pose without look, idle motion or eye offset. sample adds those on top of a frozen
// pose, so including them here would apply them twice.
Pose MascotEngine::poseComposee(double t) const {
    const Profile profile = shapeAtTime(t);
    const StateDef& def = stateById(_state);
    Pose pose = posed(def, profile, std::max(0.0, t - _start));
    if (def.transition <= t - _start) {
        return pose;
    }
    const auto origin = origine(profile, t);
    if (!origin) {
        return pose;
    }
    return blendPose(*origin, pose, easeOutQuint(clamp01((t - _start) / def.transition)));
}

// Uses the same duration and easing as shapeAtTime, so the eyes settle together with the outline.
Vec2 MascotEngine::decalageAtTime(RevevState state, double t) const {
    return surAxe(t, _skinChange, 0.45, decalageDesYeux(_previousProfile, state),
                  decalageDesYeux(_profile, state));
}

BotFrame MascotEngine::sample(double t, FrameTexts texts) {
    const StateDef& def = stateById(_state);
    const Profile profile = shapeAtTime(t);
    Pose pose = posed(def, profile, std::max(0.0, t - _start));
    Vec2 offset = decalageAtTime(_state, t);
    if (def.transition > t - _start) {
        if (auto origin = origine(profile, t)) {
            const double k = easeOutQuint(clamp01((t - _start) / def.transition));
            pose = blendPose(*origin, pose, k);
            // The offset belongs to a pair of skin and state, so it moves from the previous
            // state's value with the same k as the pose.
            if (_previous) {
                const Vec2 prev = decalageAtTime(*_previous, t);
                offset = {prev.x + (offset.x - prev.x) * k, prev.y + (offset.y - prev.y) * k};
            }
        }
    }
    const bool eyesOn = pose.eyeAlpha > 0.01;
    const Look look = lookAtTime(t);
    const Liveliness life = getLiveliness(eyesOn, t, eyesOn ? look.wander : 0);
    // weight decides how far the look replaces the pose's own gaze: pose yaw 10, look yaw 30 and
    // weight 0.5 give 20, before the idle sway is added. Roll is not affected by the look.
    const HeadGaze gaze{pose.gaze.yaw + (look.yaw - pose.gaze.yaw) * look.weight + life.yaw,
                        pose.gaze.pitch + (look.pitch - pose.gaze.pitch) * look.weight + life.pitch,
                        pose.gaze.roll + life.roll};
    const double w = clamp01((t - _entryBlink) / 0.2);
    // A blink of 0.2 s on entering a state: fully open at the start, shut after 0.1 s, open again
    // at the end.
    const double shut = w < 1 ? std::abs(2 * w - 1) : 1;

    const double bx = pose.offX + life.driftX, by = pose.offY + life.driftY;
    Silhouette drawn = pose.sil;
    drawn.cx += bx;
    drawn.cy += by;
    // Breathing stretches the body vertically only; the eyes are placed from pose.sil and do not
    // stretch with it.
    drawn.sy *= life.breath;

    BotFrame frame;
    const Points& outline = toPoints(drawn, _outline);
    closedPathOps(outline, frame.bodyOps);
    if (texts == FrameTexts::written) frame.path = closedPath(outline);
    frame.bodyAlpha = pose.bodyAlpha;
    frame.dotsBehind = pose.dotsBehind;
    const auto& silProfile = *pose.sil.profile;

    if (eyesOn) {
        const auto poses = eyePoses(gaze, pose.split);
        const double ex = 100 * (bx + offset.x), ey = 100 * (by + offset.y);
        for (int i = 0; i < 2; ++i) {
            const EyePose& e = poses[i];
            // An eye at the rim or behind the head is left out.
            if (e.facing <= 0.02) {
                continue;
            }
            const EyeCfg& cfg = pose.eyes[i];
            // Moves the eye from the unit sphere onto the actual outline; the rotation is
            // subtracted because the profile is stored unrotated.
            const double k = radiusAtAngle(silProfile, std::atan2(e.y, e.x) - pose.sil.rot);
            const double th = cfg.tilt * kPi / 180;
            const double X = e.rightX * std::cos(th) + e.downX * std::sin(th);
            const double Y = e.rightY * std::cos(th) + e.downY * std::sin(th);
            const double Rx = -e.rightX * std::sin(th) + e.downX * std::cos(th);
            const double Ry = -e.rightY * std::sin(th) + e.downY * std::cos(th);
            // The smallest of blink, entry blink and the pose's own openness wins, so no one of
            // them can reopen an eye that another has shut.
            const double open = clamp01(std::min({life.lid, shut, cfg.openness}));
            // A shut eye keeps 6 % of its height and shows as a thin line; half open gives 0.53.
            const double Z = 0.06 + 0.94 * open;
            const QChar c(QLatin1Char(','));
            RenderedEye eye;
            eye.matrix = {X, Y * Z, Rx, Ry * Z, e.x * k + ex, e.y * k + ey};
            // Values that are not finite become 0, so no NaN reaches the painter through the
            // matrix.
            for (double& v : eye.matrix) v = std::isfinite(round2(v)) ? round2(v) : 0.0;
            if (texts == FrameTexts::written)
                eye.transform = QLatin1String("matrix(") + pathNumber(X) + c + pathNumber(Y * Z) + c +
                                pathNumber(Rx) + c + pathNumber(Ry * Z) + c + pathNumber(e.x * k + ex) + c +
                                pathNumber(e.y * k + ey) + QLatin1Char(')');
            eye.path = capsulePath(100 * cfg.width, 100 * cfg.height);
            // Fades the eye out towards the rim, so it does not vanish abruptly at the cutoff:
            // facing 0.06 halves its alpha, and from 0.12 on it is full.
            eye.alpha = pose.eyeAlpha * clamp01(e.facing / 0.12);
            frame.eyes.push_back(std::move(eye));
        }
    }
    for (const auto& d : pose.dots) {
        // Skips dots too faint or too small to see, such as those nearly faded out by blendPose.
        if (d.alpha > 0.01 && d.radius > 0.0005) {
            frame.dots.push_back(
                DotRender{100 * (d.x + bx), 100 * (d.y + by), 100 * d.radius, d.alpha, d.path, d.rotation});
        }
    }
    if (pose.notif) {
        const auto& n = *pose.notif;
        // The badge sits on the outline in its own direction and moves with the body; both discs
        // share one centre.
        const double k = radiusAtAngle(silProfile, std::atan2(n.y, n.x) - pose.sil.rot);
        const double x = 100 * (n.x * k + bx), y = 100 * (n.y * k + by);
        frame.badge = BadgeDisc{x, y, 100 * n.radius};
        frame.badgeWhite = BadgeDisc{x, y, 100 * n.whiteRadius};
    }
    for (const auto& a : pose.arcs) {
        if (a.alpha > 0.01) {
            frame.arcs.push_back(arcRender(a.seed, a.time, a.alpha));
        }
    }
    return frame;
}

}  // namespace tovik::reactive_revev
