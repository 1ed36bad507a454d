#pragma once
// The round badges of the error and offline states, and their headline pill.
#include "ui_kit/src/theme/typography/app_text_style.h"
#include "ui_kit/src/widgets/tovik_icon.h"

#include <QColor>
#include <QWidget>

namespace tovik::ui {

struct BadgeRing {
    double diameter;
    double fillAlpha;  // of the accent; 0: no fill
    double borderWidth;
    double borderAlpha;
    bool gradient = false;  // from the top-left corner (28 %) to the bottom-right (12 %)
};

struct BadgeGlow {
    double diameter;
    double alpha;
    double blur;
    double spread;
};

// Glow first, then the rings from the outside in, then the glyph.
class GlowingBadge : public QWidget {
    Q_OBJECT
  public:
    GlowingBadge(double side, QColor accent, BadgeGlow glow, QList<BadgeRing> rings, TovikIcon icon,
                 double iconSize, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QColor _accent;
    BadgeGlow _glow;
    QList<BadgeRing> _rings;
    TovikIcon _icon;
    double _iconSize;
};

// "● Headline": an accent pill with a 6 px dot, in text11 at weight 600 and letter spacing 0.3.
class HeadlinePill : public QWidget {
    Q_OBJECT
  public:
    HeadlinePill(QString text, QColor accent, double fillAlpha, double borderAlpha,
                 QWidget* parent = nullptr);
    const QString& text() const { return _text; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    AppTextStyle style() const;
    QString _text;
    QColor _accent;
    double _fillAlpha, _borderAlpha;
};

}  // namespace tovik::ui
