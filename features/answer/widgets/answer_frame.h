#pragma once
// Building blocks of the answer screen's cards: a decorated box around a layout whose look is
// computed from the theme at paint time, and the keyed slot that switches between sections
// (placeholder, content, nothing) with a fade and a height animation.
#include "core/theme/theme_data.h"
#include "ui_kit/public/tovik_keyed_slot.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QBoxLayout>
#include <QWidget>

#include <functional>

namespace tovik::answer {

class AnswerFrame : public QWidget {
    Q_OBJECT
  public:
    using Look = std::function<ui::BoxDecoration(const core::ColorScheme&)>;
    AnswerFrame(Look look, QMargins padding, QBoxLayout::Direction direction = QBoxLayout::TopToBottom,
                QWidget* parent = nullptr);
    QBoxLayout* box() const { return _box; }
    void setOnTap(std::function<void()> onTap);
    void setLook(Look look);
    bool isPressed() const { return _pressed; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    bool _pressed = false;
    Look _look;
    QBoxLayout* _box;
    std::function<void()> _onTap;
    ui::DecorationPainter _painter;
};

// The answer screen's keyed slot: the kit's slot whose fade (260 ms) follows the answer's motion
// switch rather than the desktop's setting.
class AnswerSwap : public ui::TovikKeyedSlot {
    Q_OBJECT
  public:
    explicit AnswerSwap(QWidget* parent = nullptr);
};

// One glyph of the icon font in a colour taken from the theme at paint time.
class AnswerIcon : public QWidget {
    Q_OBJECT
  public:
    using Color = std::function<QColor(const core::ColorScheme&)>;
    AnswerIcon(char32_t glyph, int size, Color color, QWidget* parent = nullptr);
    void setGlyph(char32_t glyph);
    char32_t glyph() const { return _glyph; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    char32_t _glyph;
    int _size;
    Color _color;
};

}  // namespace tovik::answer
