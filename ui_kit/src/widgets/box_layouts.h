#pragma once
// Small pieces that pages built from code repeat: box layouts with their spacing and margins, a
// layout emptied for a rebuild, and one glyph of the icon font as a widget.
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QBoxLayout>
#include <QWidget>

namespace tovik::ui {

QVBoxLayout* vbox(QWidget* on, int spacing = 0, QMargins margins = {});
QHBoxLayout* hbox(QWidget* on, int spacing = 0, QMargins margins = {});
// Takes every item out; widgets leave the tree at once (a search finds only what is shown) and
// are deleted once their pending events are done, so a button may empty the layout it sits in.
void clearLayout(QLayout* layout);

// A material glyph of a fixed size and colour.
class GlyphView : public QWidget {
  public:
    GlyphView(char32_t glyph, double size, QColor color, QWidget* parent = nullptr);
    void setLook(char32_t glyph, QColor color);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TovikIcon _icon;
    double _size;
    QColor _color;
};

}  // namespace tovik::ui
