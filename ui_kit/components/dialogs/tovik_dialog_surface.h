#pragma once
// The card a dialog stands on: as wide as its route lets it, up to its own width; as high as its
// content at the width it gets; painted as a rounded surface in the theme's dialog colours.
#include <QColor>
#include <QWidget>

namespace tovik::core {
struct ThemeData;
}

namespace tovik::ui {

class TovikDialogSurface : public QWidget {
  public:
    bool hasHeightForWidth() const override { return true; }
    // Its own width, and the content's height at it.
    QSize sizeHint() const override;

  protected:
    struct Look {
        QColor background;
        double radius;
        bool outlined;  // a 1 px line in the dialog's border colour, inside the edge
    };
    TovikDialogSurface(int width, QWidget* parent);
    // Read at each paint, so that a theme change shows at once.
    virtual Look look(const core::ThemeData& t) const = 0;
    void paintEvent(QPaintEvent*) override;

  private:
    int _width;
};

}  // namespace tovik::ui
