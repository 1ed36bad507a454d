#pragma once
// The placeholder of one history item while the first load runs: 76 px high, 16 px corners.
#include "app_shimmer_kit/shimmer_widgets.h"

namespace tovik::gpt_music {

class MusicCardShimmer : public shimmer::AppShimmer {
  public:
    MusicCardShimmer();
};

}  // namespace tovik::gpt_music
