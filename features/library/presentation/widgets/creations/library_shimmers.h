#pragma once
// The library's placeholders: the box of a picture being generated and the sweeping rows and
// grids shown while the first load runs.
class QWidget;

namespace tovik::ui {
class TovikMasonryGrid;
}

namespace tovik::library {

// The sweeping box of a picture being generated (width 0: as wide as its column).
QWidget* makePlaceholderCard(int width, int height, int radius, QWidget* parent = nullptr);
// Placeholders while the first load runs: the templates row, the creations grid (six cells in two
// columns compact, twelve in the grid's columns on the desktop) and the desktop's recent row.
QWidget* makeTemplatesShimmer(bool desktop, QWidget* parent = nullptr);
ui::TovikMasonryGrid* makeCreationsShimmer(int columns, bool desktop, QWidget* parent = nullptr);
QWidget* makeRecentShimmer(QWidget* parent = nullptr);

}  // namespace tovik::library
