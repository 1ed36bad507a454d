#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace tovik::ui {

// A rounded track whose raised thumb sits behind one of two halves and slides between them. The
// halves are the subclass's content, laid out with 4 px margins and 4 px between them. The thumb
// moves at once off screen and while the desktop has animations off.
class TovikThumbTrack : public QWidget {
  public:
    struct Options {
        int slideMs = 180;
        double trackAlpha = 0.8;  // of the surface's low container colour
    };
    // Colours come from the theme around `ctx`.
    TovikThumbTrack(QWidget* ctx, Options options, QWidget* parent = nullptr);

    // Where the thumb is drawn now, in halves (0 first, 1 second; in between while it slides).
    double thumbPos() const { return _pos; }
    // The thumb shows at `from` and heads for half `index`: it slides once the track is on screen.
    void placeThumb(double from, int index);
    void moveThumb(int index) { placeThumb(_pos, index); }

  protected:
    void showEvent(QShowEvent*) override;
    // A track that goes off screen ends where its thumb was going.
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void slide();

    double _pos = 0;
    int _target = 0;
    QColor _track, _border, _thumb, _thumbBorder;
    QVariantAnimation _slide{this};
};

}  // namespace tovik::ui
