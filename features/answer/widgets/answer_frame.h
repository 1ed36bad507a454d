#pragma once
// Building blocks of the answer screen's cards: a decorated box around a layout whose look is
// computed from the theme at paint time, and the keyed slot that switches between sections
// (placeholder, content, nothing) with a fade and a height animation.
#include "core/theme/theme_data.h"
#include "ui_kit/src/widgets/box_decoration.h"

#include <QBoxLayout>
#include <QWidget>

#include <functional>

class QVariantAnimation;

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

// Holds one section under an identity. The same identity updates the section in place; another
// identity builds the new section, fades it in over 260 ms and eases the height (no motion under
// reduced motion).
class AnswerSwap : public QWidget {
    Q_OBJECT
  public:
    explicit AnswerSwap(QWidget* parent = nullptr);
    template <typename W>
    W* show(const QString& identity, const std::function<W*()>& make,
            const std::function<void(W*)>& update = {}) {
        if (identity == _identity && _child) {
            if (update) update(static_cast<W*>(_child));
            return static_cast<W*>(_child);
        }
        W* w = make();
        replace(identity, w);
        return w;
    }
    const QString& identity() const { return _identity; }
    QWidget* child() const { return _child; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

  private:
    void replace(const QString& identity, QWidget* child);
    int childHeight(int width) const;
    QString _identity;
    QWidget* _child = nullptr;
    QVariantAnimation* _motion = nullptr;
    double _fromHeight = 0;
    double _t = 1;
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

// Tells every ancestor up to the enclosing scroll area that `widget`'s height changed; the box
// layouts cache heights for widths and do not always hear of a change deep inside.
void answerRelayoutUp(QWidget* widget);

// The height a widget wants at a width.
int answerHeightFor(const QWidget* w, int width);

}  // namespace tovik::answer
