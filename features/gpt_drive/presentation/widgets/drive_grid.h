#pragma once
// Columns and tile widths of the drive's wrapping grids.

namespace tovik::gpt_drive {

// Columns and tile width of a wrapping grid: c = floor((w + gap) / (minTile + gap)) within 1..maxColumns.
struct DriveGrid {
    int columns = 1;
    double tileWidth = 0;
};
DriveGrid driveGridFor(double available, double minTile, int maxColumns, double gap = 14);
// The folder grid (tiles of at least 280 px, 8 columns at most) and the file grid (320, 6) of a
// list `listWidth` wide (48 px of it are margins).
DriveGrid folderGridFor(double listWidth);
DriveGrid fileGridFor(double listWidth);

}  // namespace tovik::gpt_drive
