#pragma once
// The library's sizes by position and width: card heights, grid columns and the detail strip's
// scroll offset.

namespace tovik::library {

// Card heights by position among the creations: compact 220 / 190 / 170, desktop grid
// 280 / 220 / 200 / 250; desktop grid columns 4 above 1200 px, else 3.
int compactCardHeight(int index);
int desktopCardHeight(int index);
int desktopGridColumns(int windowWidth);
// Where the strip scrolls to put thumbnail `index` about 100 px from its left edge.
int stripOffsetFor(int index, int maxOffset);

}  // namespace tovik::library
