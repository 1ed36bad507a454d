#pragma once

#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace tovik::core {
struct ColorScheme;
}

namespace tovik::ui {

class PressScaleEffect;

// The standard card: a decorated surface around a child with an outer margin. With a tap action
// it is a button that sinks to `pressedScale` while pressed (90 ms in, 140 ms back, ease-out; at
// once with the desktop's animations off), focusable and pressed by Space or Enter.
class TovikCard : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::function<void()> onTap;
        std::optional<QMargins> margin;   // none: 10 below
        std::optional<QMargins> padding;  // none: 16 on every side
        std::optional<BoxDecoration> decoration;
        double pressedScale = 0.97;
        // A look read from the theme at each paint (it follows a theme switch); wins over
        // `decoration`.
        std::function<BoxDecoration(const core::ColorScheme&)> decorationOf;
    };
    TovikCard(QWidget* child, Options options, QWidget* parent = nullptr);
    explicit TovikCard(QWidget* child) : TovikCard(child, Options()) {}
    ~TovikCard() override;

    static BoxDecoration defaultDecoration(const core::ColorScheme& scheme);

    // A new configuration; removing the tap action releases a pressed card.
    void setOnTap(std::function<void()> onTap);
    bool hasTap() const { return static_cast<bool>(_options.onTap); }
    QWidget* child() const { return _child; }
    double pressValue() const { return _value; }
    double currentScale() const;
    bool isPressed() const { return _pressed; }
    QRect boxRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

  private:
    void onTapDown();
    void onTapUp();
    void onTapCancel();
    void finishPress();
    void animateTo(double target, int fullMs, std::function<void()> onEnd = {});
    void applyScale();
    QMargins margin() const;
    QMargins padding() const;

    QWidget* _child;
    Options _options;
    DecorationPainter _painter;
    QVariantAnimation* _controller;
    std::function<void()> _onRunEnd;
    QPointer<PressScaleEffect> _effect;
    double _value = 0;
    bool _pressed = false;
    bool _tracking = false;
    bool _keyboardFocus = false;
    int _pressGeneration = 0;
    QPointF _pressAt;
};

// The pill-shaped toggle chip. It never changes `selected` itself; taps go to `onTap`.
class TovikFilterChip : public QAbstractButton {
    Q_OBJECT
  public:
    struct Options {
        bool selected = false;
        std::function<void()> onTap;
        std::optional<int> count;
        TovikIcon leading;
        std::optional<QMargins> padding;          // none: 16 left and right, 8 top and bottom
        std::optional<CornerRadii> borderRadius;  // none: 20
        std::optional<QColor> backgroundColor, hoverBackgroundColor, borderColor, textColor, selectedColor;
        int changeMs = 140;  // how long a change of the selection or hover takes
    };
    TovikFilterChip(QString label, Options options, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return _options.selected; }
    QString caption() const;
    bool isHovered() const { return _hovered; }
    bool isFocusHighlighted() const { return _focused; }

    struct Look {
        QColor fill, border, caption;
        double borderWidth;
    };
    Look targetLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void nextCheckState() override {}

  private:
    void setHovered(bool v);
    void setFocusedHighlight(bool v);
    void restartLook();
    AppTextStyle captionStyle() const;
    QMargins padding() const;

    Options _options;
    bool _hovered = false;
    bool _focused = false;
    Look _from{}, _shown{};
    double _t = 1;
    QVariantAnimation* _animation;
};

}  // namespace tovik::ui
