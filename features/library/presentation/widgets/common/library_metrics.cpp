/*
 * Turns an index or a width into pixel sizes by plain arithmetic, without any state.
 */
#include "features/library/presentation/widgets/common/library_metrics.h"

#include <algorithm>

namespace tovik::library {

int compactCardHeight(int index) {
    if (index % 3 == 0) return 220;
    return index % 2 == 1 ? 190 : 170;
}

int desktopCardHeight(int index) {
    // Fourths are tested before thirds, so index 12 gets 280, not 220.
    if (index % 4 == 0) return 280;
    if (index % 3 == 0) return 220;
    return index % 2 == 1 ? 200 : 250;
}

int desktopGridColumns(int windowWidth) {
    return windowWidth > 1200 ? 4 : 3;
}

int stripOffsetFor(int index, int maxOffset) {
    // Index 3 gives 216 - 100 = 116; index 1 gives -28, held at 0.
    return std::clamp(index * 72 - 100, 0, std::max(0, maxOffset));
}

}  // namespace tovik::library
