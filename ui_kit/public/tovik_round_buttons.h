#pragma once
// The round buttons: an icon on a disc (raised, outlined or plain), the outlined back arrow, and
// the labelled disc with its caption under it.
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QRectF>
#include <functional>
#include <optional>

namespace tovik::ui {

// The round icon button: a square box with a disc, a centred icon and a press ink. The default
// look is a 40 x 40 raised disc on the surface colour with a light shadow and a 20 px icon in
// onSurface; the outlined look draws a 1 px ring instead, the plain look only the ink while
// hovered or pressed, the filled look a disc of its fill colour, darker while pressed, the faded look
// a disc of its fill colour (none: onSurface) at 1 - ink opacity while hovered or pressed, the lifted
// look a disc of its fill colour (none: surface, surfaceContainerLow while disabled) inset 1 px on a
// hard shade one pixel below, with no ink. Made without a
// look and without an action it is disabled; made with a look and no action it stays enabled for a caller
// that connects `clicked` itself. Colours asked through the functions are read at each paint (the button
// passed in, for its enabled state), so themes follow.
class TovikRoundIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    using ColorOf = std::function<QColor(const QAbstractButton*)>;
    enum class Disc { raised, outlined, plain, filled, faded, lifted };
    struct Look {
        Disc disc = Disc::raised;
        QSize box{40, 40};
        double iconSize = 20;
        std::optional<QRectF> iconBox;  // where the icon sits; none: centred on the disc
        std::optional<QRectF> discBox;  // raised: where the disc sits; none: inset 2, 1, 2, 3
        ColorOf iconColor;              // none: onSurface
        ColorOf ringColor;              // outlined; none: outline variant
        double hoverInk = 0.08;         // onSurface at this opacity while hovered; 0: none
        double pressInk = 0.12;         // and while pressed
        bool focusRing = true;          // a 2 px primary ring while focused
        Qt::FocusPolicy focusPolicy = Qt::StrongFocus;
        ColorOf fillColor;  // filled; none: primary (faded: onSurface; lifted: surface)
    };
    TovikRoundIconButton(TovikIcon icon, std::function<void()> onTap, QString tooltip = {},
                         QWidget* parent = nullptr);
    TovikRoundIconButton(TovikIcon icon, Look look, std::function<void()> onTap, QString tooltip = {},
                         QWidget* parent = nullptr);

    const TovikIcon& icon() const { return _icon; }
    void setIcon(TovikIcon icon);
    void setIconColor(ColorOf color);
    void setFillColor(ColorOf color);
    const Look& look() const { return _look; }
    QSize sizeHint() const override { return _look.box; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    TovikIcon _icon;
    Look _look;
    DecorationPainter _decoration;
    bool _hovered = false;
};

// The round icon button of a Material glyph drawn at `size` px, named `objectName` (the name that
// tests and the screenshots find it by).
TovikRoundIconButton* roundGlyphButton(char32_t glyph, double size, std::function<void()> onTap,
                                       const QString& tooltip, const QString& objectName);

// The outlined circular back arrow; without an action it leaves the current route when it can.
class TovikBackButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit TovikBackButton(std::function<void()> onPressed = {}, std::optional<double> size = {},
                             QWidget* parent = nullptr);
    double side() const { return _size.value_or(40); }
    double arrowSize() const { return _size ? 0.55 * *_size : 24; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::optional<double> _size;
};

// A round labelled button: a disc with an icon and the label under it (voice mode's controls,
// the drive dialog's sections). Filled, outlined, a toggle lit while checked, or a red danger
// disc. Keyboard: focusable, Space or Enter presses.
class TovikRoundButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Look { filled, outlined, toggle, danger };
    TovikRoundButton(QString label, char32_t glyph, Look look, int disc = 64, QWidget* parent = nullptr);
    void setLook(QString label, char32_t glyph);
    char32_t glyph() const { return _glyph; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    int labelLines() const;
    char32_t _glyph;
    Look _look;
    int _disc;
};

}  // namespace tovik::ui
