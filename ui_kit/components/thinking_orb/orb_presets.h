#pragma once
// Moods, drawing modes and the tuned presets of the thinking orb.

#include "ui_kit/components/thinking_orb/orb_params.h"

#include <QString>

namespace tovik::ui::orb {

enum class OrbState { working, searching, solving, listening, composing, shaping };
enum class ModeKey { orbits, globe, rubik, wave, ribbon, morph };
enum class OrbSizeKey { large, small };
enum class OrbTheme { automatic, dark, light };  // "auto" in the design language

QString name(OrbState state);
QString name(ModeKey mode);
QString name(OrbSizeKey size);
ModeKey modeOf(OrbState state);
OrbSizeKey sizeKeyFor(double size);  // small below 40

struct Resolved {
    ModeKey mode;
    double speed;
    OrbParams params;
};

// The same object for the same pair for the life of the process.
const Resolved& resolvePreset(OrbState state, OrbSizeKey size);
OrbParams scaleCounts(const OrbParams& params, double factor);
OrbParams scaleRadii(const OrbParams& params, double factor);
const OrbParams& baseParams(ModeKey mode);

}  // namespace tovik::ui::orb
