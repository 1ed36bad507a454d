/*
 * Sets up the loading placeholder; its options come from a function because the base class needs
 * them before the constructor's body runs.
 */
#include "features/gpt_music/presentation/widgets/music_card_shimmer.h"

namespace tovik::gpt_music {
namespace {

shimmer::AppShimmer::Options cardShimmer() {
    shimmer::AppShimmer::Options o;
    o.height = 76;
    o.radius = 16;
    return o;
}

}  // namespace

MusicCardShimmer::MusicCardShimmer() : shimmer::AppShimmer(cardShimmer()) {
    setObjectName(QStringLiteral("music-card-shimmer"));
    setFixedHeight(76);
}

}  // namespace tovik::gpt_music
