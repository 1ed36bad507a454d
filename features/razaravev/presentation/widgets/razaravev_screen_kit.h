#pragma once
// Small pieces the research screens share: theme lookups, labels, a painted rounded box that
// may be pressed, and an icon button that paints its icon in the theme's colours.
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace tovik::core {
struct ColorScheme;
}
namespace tovik::ui {
struct AppTextStyle;
struct AppTextStyles;
}  // namespace tovik::ui

namespace tovik::razaravev {

// Registers the feature's drawings ("assets/svgs/razaravev_*.svg", the robot picture).
void ensureRAzaravevAssets();
const core::ColorScheme& rzScheme(const QWidget* w);
const ui::AppTextStyles& rzStyles(const QWidget* w);
// A label in `style` (weight and size taken as given) and `color`; wraps unless told.
QLabel* rzLabel(const QString& text, const ui::AppTextStyle& style, const QColor& color, QWidget* parent,
                bool wrap = true);
ui::AppTextStyle rzWeight(ui::AppTextStyle style, int weight);

// Lets the page's own background show through a scroll area and its content (call after setWidget).
void rzTransparent(QScrollArea* area);

// A rounded box painted in a fill with an optional border and soft shadow; pressable when it has
// an `onTap`. The colours are read when painting, through the functions, so themes follow.
class RAzaravevBox : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        std::function<QColor(const QWidget*)> fill;
        std::function<QColor(const QWidget*)> border;  // none: no border
        double borderWidth = 1;
        double radius = 16;
        bool shadow = false;
        // Corners as top-left, top-right, bottom-right, bottom-left when set.
        std::optional<std::array<double, 4>> corners;
    };
    explicit RAzaravevBox(Look look, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return _look; }
    std::function<void()> onTap;
    // What a press does, for tests and keyboard.
    void tap();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    Look _look;
    bool _pressed = false;
};

// An icon button of `box` x `box` px painting `icon` at `size` in `color` (onSurface when none).
class RAzaravevIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    RAzaravevIconButton(ui::TovikIcon icon, double size, QString tooltip, QWidget* parent = nullptr,
                        int box = 40);
    void setIcon(ui::TovikIcon icon);
    const ui::TovikIcon& icon() const { return _icon; }
    std::function<QColor(const QWidget*)> color;
    QSize sizeHint() const override { return {_box, _box}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    ui::TovikIcon _icon;
    double _size;
    int _box;
};

// Material glyphs the research screens draw.
namespace rzIcons {
inline constexpr char32_t check = 0xe5ca, thumbUp = 0xe8dc, thumbUpOutline = 0xe9f3, thumbDown = 0xe8db,
                          thumbDownOutline = 0xe9f2, expandMore = 0xe5cf, chevronRight = 0xe5cc,
                          apps = 0xe5c3, connector = 0xe87b, play = 0xe037, edit = 0xe3c9, notes = 0xe26c,
                          code = 0xe86f, table = 0xe265, slideshow = 0xe41b, grid = 0xe3ec,
                          description = 0xe873, image = 0xe3f4, chart = 0xe6e1, file = 0xe24d,
                          chatBubble = 0xe0cb, chip = 0xe322, sparkle = 0xe65f, link = 0xe157,
                          ring = 0xe836, download = 0xe2c4, arrowDown = 0xe313, close = 0xe5cd,
                          errorOutline = 0xe001;
}

}  // namespace tovik::razaravev
