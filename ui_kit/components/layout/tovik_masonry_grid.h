#pragma once
// A staggered (masonry) grid with a fixed number of columns: each tile goes below the shortest
// column, so tiles of different heights pack without gaps. MasonryLayout is the arithmetic (no
// widgets); TovikMasonryGrid places widgets with it. Appending tiles places only the new ones, and
// only tiles near the part of the grid on screen are shown, so that a long grid in a scroll area
// costs no more to repaint than a short one.
#include <QList>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace tovik::ui {

class MasonryLayout {
  public:
    MasonryLayout(int columns = 2, double mainSpacing = 0, double crossSpacing = 0);
    // Forgets every placed tile when the columns, spacings or width change.
    void configure(int columns, double mainSpacing, double crossSpacing, double width);
    // Places one more tile of `height` and returns its rectangle.
    QRectF append(double height);
    void clear();
    int count() const { return int(_rects.size()); }
    const QRectF& rect(int index) const { return _rects[size_t(index)]; }
    double columnWidth() const;
    // The bottom of the tallest column (0 when empty).
    double contentHeight() const;
    int columns() const { return _columns; }

  private:
    int _columns;
    double _main, _cross, _width = 0;
    std::vector<double> _bottoms;  // per column: where its next tile starts
    std::vector<QRectF> _rects;
};

class TovikMasonryGrid : public QWidget {
    Q_OBJECT
  public:
    explicit TovikMasonryGrid(int columns = 2, double spacing = 14, QWidget* parent = nullptr);
    // The grid takes the tile; its height stays as given, its width is the column's.
    void addTile(QWidget* tile, int height);
    void clearTiles();
    void setColumnCount(int columns);
    int columnCount() const { return _layout.columns(); }
    int tileCount() const { return int(_tiles.size()); }
    QWidget* tile(int index) const { return _tiles[index].widget; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    // Tiles within this distance of the visible part are shown (the rest are hidden). An owner
    // that scrolls the grid by moving one of its ancestors calls updateShownTiles after a scroll.
    static constexpr int kShownMargin = 1200;
    void updateShownTiles();

  protected:
    void resizeEvent(QResizeEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    struct Tile {
        QWidget* widget;
        int height;
    };
    void relayout();
    void place(int index);
    QRect shownBand() const;

    QList<Tile> _tiles;
    MasonryLayout _layout;
    double _spacing;
};

}  // namespace tovik::ui
