#pragma once
// One icon as a widget of a fixed size: a glyph of the icon font or an SVG asset, in a fixed
// colour or in one read from the theme whenever it paints.
#include "core/theme/theme_data.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace tovik::ui {

class TovikGlyph : public QWidget {
    Q_OBJECT
  public:
    using ColorOf = std::function<QColor(const core::ColorScheme&)>;
    TovikGlyph(TovikIcon icon, double size, QColor color, QWidget* parent = nullptr);
    TovikGlyph(char32_t glyph, double size, QColor color, QWidget* parent = nullptr)
        : TovikGlyph(TovikIcon::material(glyph), size, color, parent) {}
    // The colour follows the theme: `colorOf` is asked at every paint.
    TovikGlyph(TovikIcon icon, double size, ColorOf colorOf, QWidget* parent = nullptr);

    const TovikIcon& icon() const { return _icon; }
    void setIcon(TovikIcon icon);
    void setColor(QColor color);
    void setLook(char32_t glyph, QColor color);
    QSize sizeHint() const override { return QSize(int(_size), int(_size)); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TovikIcon _icon;
    double _size;
    QColor _color;
    ColorOf _colorOf;
};

// A glyph as a label's picture at `size` in `color`, for a place that styles the label itself.
QLabel* glyphLabel(char32_t glyph, int size, QColor color, QWidget* parent);

}  // namespace tovik::ui
