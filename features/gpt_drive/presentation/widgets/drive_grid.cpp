/*
 * Works out how many tiles fit side by side and how wide they grow to fill the row.
 */
#include "features/gpt_drive/presentation/widgets/drive_grid.h"

#include <algorithm>
#include <cmath>

namespace tovik::gpt_drive {

DriveGrid driveGridFor(double available, double minTile, int maxColumns, double gap) {
    DriveGrid g;
    // With 952 px, 280 px tiles and a 14 px gap: 966 / 294 gives 3 columns, each 308 px.
    g.columns = std::clamp(int(std::floor((available + gap) / (minTile + gap))), 1, maxColumns);
    g.tileWidth = std::max(0.0, (available - (g.columns - 1) * gap) / g.columns);
    return g;
}
DriveGrid folderGridFor(double listWidth) {
    return driveGridFor(listWidth - 48, 280, 8);
}
DriveGrid fileGridFor(double listWidth) {
    return driveGridFor(listWidth - 48, 320, 6);
}

}  // namespace tovik::gpt_drive
