#pragma once

#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/box_decoration.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QAbstractButton>
#include <QMargins>
#include <functional>
#include <limits>
#include <optional>

// The round buttons this header held before they joined their family; callers include that.
#include "ui_kit/public/tovik_round_buttons.h"  // IWYU pragma: export

class QVariantAnimation;

namespace tovik::ui {

enum class TovikAppButtonType { elevated, outlined, text, icon };
enum class TovikAppButtonSize { small, medium, large };

struct ButtonSizeTokens {
    double height, horizontalPadding, iconSize, radius;
    static ButtonSizeTokens of(TovikAppButtonSize size);
};

inline constexpr double kInfiniteWidth = std::numeric_limits<double>::infinity();

// The general button in four kinds, made through its four named constructors. Without an
// action it is disabled (a filled or outlined one then shows its colours at half opacity). A press scales
// it to 0.97 over 100 ms while the pointer is down. Keyboard: focusable, Space or Enter
// presses, a focus ring shows keyboard focus.
class TovikAppButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double pressScale READ pressScale)
  public:
    using Action = std::function<void()>;
    struct Options {
        std::optional<QColor> backgroundColor;
        std::optional<CornerRadii> borderRadius;
        bool expand = true;
        std::optional<double> height;
        std::optional<QColor> labelColor;
        std::optional<AppTextStyle> labelStyle;
        std::optional<Qt::CursorShape> mouseCursor;
        std::optional<QColor> outlineColor;
        std::optional<QMargins> padding;
        TovikIcon prefix;
        std::optional<TovikAppButtonSize> size;
        TovikIcon suffix;
        std::optional<double> width;  // kInfiniteWidth: as wide as the parent allows
        bool enableScaleEffect = true;
    };

    static TovikAppButton* elevated(const QString& label, Action onPressed, Options options);
    static TovikAppButton* elevated(const QString& label, Action onPressed) {
        return elevated(label, std::move(onPressed), Options());
    }
    static TovikAppButton* outlined(const QString& label, Action onPressed, Options options);
    static TovikAppButton* outlined(const QString& label, Action onPressed) {
        return outlined(label, std::move(onPressed), Options());
    }
    // expand is off for text and icon buttons whatever the options say.
    static TovikAppButton* text(const QString& label, Action onPressed, Options options);
    static TovikAppButton* text(const QString& label, Action onPressed) {
        return text(label, std::move(onPressed), Options());
    }
    static TovikAppButton* icon(const TovikIcon& child, Action onPressed, Options options);
    static TovikAppButton* icon(const TovikIcon& child, Action onPressed) {
        return icon(child, std::move(onPressed), Options());
    }

    TovikAppButtonType type() const { return _type; }
    const Options& options() const { return _options; }
    double pressScale() const { return _scale; }
    bool isPressedVisually() const { return _pressed; }
    // While busy a turning spinner of `size` pixels stands where the prefix icon stands (in front
    // of the caption when there is none); nothing ends it.
    void setBusySpinner(std::optional<double> size);
    std::optional<double> busySpinner() const { return _busy; }

    // Resolved values (for painting and for tests).
    double resolvedHeight() const;
    CornerRadii resolvedCorners() const;
    QMargins resolvedPadding() const;
    AppTextStyle resolvedLabelStyle() const;
    QColor captionColor() const;
    std::optional<QColor> fillColor() const;
    std::optional<QColor> outlineColorResolved() const;  // transparent counts as an outline
    double iconSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool event(QEvent*) override;

  private:
    TovikAppButton(TovikAppButtonType type, QString label, TovikIcon child, Action onPressed,
                   Options options);
    void setPressedVisual(bool pressed);
    double contentWidth() const;

    TovikAppButtonType _type;
    TovikIcon _child;
    Action _onPressed;
    Options _options;
    bool _pressed = false;
    bool _keyboardFocus = false;
    double _scale = 1.0;
    QVariantAnimation* _scaleAnimation = nullptr;
    std::optional<double> _busy;
    QVariantAnimation* _spin = nullptr;
};

}  // namespace tovik::ui
