/*
 * Places its tiles by hand, without a QLayout; the height it reports and the positions it sets use
 * the same tile size functions, so the rows fit the reported height.
 */
#include "features/gpt_face/presentation/widgets/aspect_grid.h"

#include <algorithm>

namespace tovik::gpt_face {

AspectGrid::AspectGrid(int columns, double ratio, int gap)
    : _columns(std::max(1, columns)), _ratio(ratio), _gap(gap) {
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

void AspectGrid::add(QWidget* tile) {
    tile->setParent(this);
    _tiles << tile;
    updateGeometry();
}

int AspectGrid::heightForWidth(int w) const {
    // Rounds up: 5 tiles in 2 columns give (5 + 1) / 2 = 3 rows with 2 gaps between them. No tiles
    // give a height of 0.
    const int rows = (int(_tiles.size()) + _columns - 1) / _columns;
    return rows ? rows * tileHeight(w) + (rows - 1) * _gap : 0;
}

void AspectGrid::resizeEvent(QResizeEvent*) {
    const int w = tileWidth(width()), h = tileHeight(width());
    for (int i = 0; i < _tiles.size(); ++i)
        _tiles[i]->setGeometry((i % _columns) * (w + _gap), (i / _columns) * (h + _gap), w, h);
}

}  // namespace tovik::gpt_face
