// The answer page's own chrome: the jump to the end, the prompts pill, the rule between turns and
// the fading top bar. Only the page uses them.
#pragma once

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tovik::answer::page_chrome {

constexpr int kTopBar = 56;
constexpr int kMaxColumn = 760;
constexpr int kRailWidth = 232, kRailLeft = 8, kRailRight = 16;

// The floating scroll-to-bottom circle: outlined, unlike the app bar's round icon buttons.
// The jump to the end with its reveal: a value animated towards 1 or
// 0 over 220 ms (ease-out cubic); at v the button is v opaque, v of its room is taken above it and
// it sits (1 - v) x 8 px lower; under 0.05 it lets the pointer through; at 0 it is hidden.
class JumpButton final : public QWidget {
  public:
    JumpButton(char32_t glyph, QString tip, std::function<void()> onTap, QWidget* parent);
    std::function<void()> onFrame;  // the page lays the button and the pill out again
    double revealed() const { return _v; }
    bool isRevealing() const { return _shown; }
    void reveal(bool shown);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    char32_t _glyph;
    QVariantAnimation* _reveal = nullptr;
    double _v = 0;
    bool _shown = false;
};

class PromptsPill final : public QWidget {
  public:
    PromptsPill(std::function<void()> onTap, QWidget* parent);
    void setCount(int n);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int _count = 0;
};

class Separator final : public QWidget {
  public:
    Separator(bool shopping, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool _shopping;
};

// The top of the page: a fade from the highest container colour to transparent.
class AppBar final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace tovik::answer::page_chrome
