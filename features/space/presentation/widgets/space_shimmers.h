#pragma once
// The loading placeholders of the spaces screens, shaped like the content to come: the narrow
// list's card rows, the wide list's grid of tiles and the detail (narrow or wide). They never
// scroll and take no input: what is taller than the area given stays hidden below its edge.
#include <QWidget>

namespace tovik::space {

// Bones laid out at the width given, at their own height, clipped to the area: a page gives the
// area the height it has (a stretch), not the bones' height.
class SpaceShimmerArea : public QWidget {
    Q_OBJECT
  public:
    QWidget* content() const { return _content; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return false; }

  protected:
    explicit SpaceShimmerArea(QWidget* parent);
    void setContent(QWidget* content);
    void resizeEvent(QResizeEvent*) override;
    virtual int contentHeight(int width) const;

  private:
    QWidget* _content = nullptr;
};

class SpaceListShimmer : public SpaceShimmerArea {
    Q_OBJECT
  public:
    explicit SpaceListShimmer(int rows = 6, QWidget* parent = nullptr);
};

// Tiles 1.8 times as wide as high, 16 px apart both ways; its rows are as high as its width makes
// them (it stands in a scrolling page under the header and the hero card).
class SpaceGridShimmer : public SpaceShimmerArea {
    Q_OBJECT
  public:
    explicit SpaceGridShimmer(int tiles = 4, int columns = 2, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return contentHeight(width); }
    static constexpr double kTileAspect = 1.8;
    static constexpr int kGap = 16;

  protected:
    void resizeEvent(QResizeEvent*) override;
    int contentHeight(int width) const override;

  private:
    QList<QWidget*> _tiles;
    int _columns;
};

// The narrow form keeps its prompt-bar skeleton pinned at the bottom of the area.
class SpaceDetailShimmer : public SpaceShimmerArea {
    Q_OBJECT
  public:
    SpaceDetailShimmer(bool wide, int threadCards, QWidget* parent = nullptr);
    bool isWide() const { return _wide; }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    bool _wide;
    QWidget* _promptBar = nullptr;
};

}  // namespace tovik::space
