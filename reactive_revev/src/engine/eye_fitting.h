// One constant offset of both eyes per skin and skinned state that keeps the eyes as far inside
// the skin's outline as they are inside the state's own outline. Each pair is fitted on its first
// lookup.
#pragma once

#include "reactive_revev/src/core/revev_vocabulary.h"
#include "reactive_revev/src/engine/silhouette.h"

namespace tovik::reactive_revev {

struct Vec2 {
    double x = 0;
    double y = 0;
    bool operator==(const Vec2&) const = default;
};

// Body units; (0, 0) for no profile, a profile that is not a skin of the table, or a state
// without an entry.
Vec2 decalageDesYeux(const Profile& profile, RevevState state);

}  // namespace tovik::reactive_revev
