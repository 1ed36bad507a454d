// The time-driven model of one mascot: which state, skin and gaze were asked for and when, and
// the ready-to-paint frame for any time. No clock of its own: callers pass seconds.
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"
#include "reactive_revev/src/engine/eye_fitting.h"
#include "reactive_revev/src/engine/path_data.h"
#include "reactive_revev/src/engine/states.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tovik::reactive_revev {

struct Look {
    double yaw = 0;
    double pitch = 0;
    double weight = 0;
    double wander = 1;
};

struct RenderedEye {
    QString path;
    QString transform;
    // The transform's numbers as its text reads back (a, b, c, d, e, f).
    std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
    double alpha = 0;
};

// A badge disc in drawing units.
struct BadgeDisc {
    double x = 0, y = 0, radius = 0;
};

struct BotFrame {
    QString path;
    // The body's outline as the path text reads back; a frame sampled without texts has only this.
    std::vector<PathOp> bodyOps;
    double bodyAlpha = 1;
    std::vector<RenderedEye> eyes;
    std::vector<DotRender> dots;
    bool dotsBehind = false;
    std::vector<ArcRender> arcs;
    std::optional<BadgeDisc> badge;
    std::optional<BadgeDisc> badgeWhite;
};

Pose blendPose(const Pose& a, const Pose& b, double k);

// How far off straight ahead (in degrees, yaw and pitch together) a look keeps both eyes on the
// body on every skin; a look that follows something, as a pointer, turns no further.
inline constexpr double kMaxLookDegrees = 20;

class MascotEngine {
  public:
    MascotEngine(RevevState state, Profile profile);

    void setState(RevevState state, double t);
    void setShape(Profile profile, double t);
    void setLook(const Look& look, double t);
    // With FrameTexts::omitted the body's path text stays empty (a painter reads bodyOps): writing
    // it for every frame of every avatar on screen was most of the cost of a frame.
    enum class FrameTexts { written, omitted };
    BotFrame sample(double t, FrameTexts texts = FrameTexts::written);

    RevevState state() const { return _state; }
    const Look& lookTarget() const { return _lookTarget; }

  private:
    Look lookAtTime(double t) const;
    Profile shapeAtTime(double t) const;
    Pose posed(const StateDef& def, const Profile& profile, double tau) const;
    std::optional<Pose> origine(const Profile& profile, double t) const;
    Pose poseComposee(double t) const;
    Vec2 decalageAtTime(RevevState state, double t) const;

    RevevState _state;
    double _start = 0;
    std::optional<RevevState> _previous;
    double _previousStart = 0;
    std::optional<Pose> _frozen;
    double _entryBlink = -10;
    Profile _profile;
    Profile _previousProfile;
    double _skinChange = -10;
    Look _lookTarget;
    Look _lookOrigin;
    double _lookChange = -10;
    Points _outline;
};

}  // namespace tovik::reactive_revev
