#pragma once
// The rounded box sections are built on: a fill, a border, corner radii, an optional shadow, and
// a tap when it has one. Colours left unset come from the theme in effect when it paints.
#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

namespace tovik::ui {

class TovikPanel : public QWidget {
    Q_OBJECT
  public:
    using ColorOf = std::function<QColor(const QWidget*)>;
    enum class Shadow {
        none,
        soft,     // one faint layer 2 px below, the box drawn 1 px in at the sides and 2 at the foot
        layered,  // three layers fading downwards, the box drawn 2 px in at the sides and 4 at the foot
    };
    struct Style {
        std::optional<QColor> fill;    // none: the surface colour
        std::optional<QColor> border;  // none: outline variant; transparent: no border
        ColorOf fillOf;                // asked at each paint; wins over `fill`
        ColorOf borderOf;              // asked at each paint; wins over `border`
        double radius = 16;
        double borderWidth = 1;  // the box is drawn half of it in from the edge
        Shadow shadow = Shadow::none;
        // Corners as top-left, top-right, bottom-right, bottom-left, drawn as quadratic curves.
        std::optional<std::array<double, 4>> corners;
    };
    explicit TovikPanel(Style style, QWidget* parent = nullptr);
    // A filled disc of `diameter` with `child` centred on it.
    static TovikPanel* disc(int diameter, QColor fill, QWidget* child = nullptr, QWidget* parent = nullptr);

    const Style& style() const { return _style; }
    void setStyle(Style style);
    void setFill(QColor fill);
    void setColors(QColor fill, QColor border);

    // Pressing and releasing over the panel runs it; while pressed the fill darkens slightly.
    void setOnTap(std::function<void()> onTap);
    void tap();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    Style _style;
    std::function<void()> _onTap;
    bool _pressed = false;
};

}  // namespace tovik::ui
