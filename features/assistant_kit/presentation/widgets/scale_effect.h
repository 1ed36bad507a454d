#pragma once
// Draws its widget, children and all, scaled about the widget's centre: how a pressed card sinks.
// Installed only while the widget is off its rest, so a resting widget paints as any other.
#include <QGraphicsEffect>

namespace tovik::assistant_kit {

class ScaleEffect final : public QGraphicsEffect {
  public:
    // `pad` as sourcePixmap takes it: a widget whose shadow reaches past its box keeps the shadow
    // with PadToEffectiveBoundingRect.
    explicit ScaleEffect(QObject* parent, PixmapPadMode pad = NoPad);
    void setScale(double scale);

  protected:
    void draw(QPainter* painter) override;

  private:
    PixmapPadMode _pad;
    double _scale = 1.0;
};

}  // namespace tovik::assistant_kit
