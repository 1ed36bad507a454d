#pragma once
// The controls over a playing video, shared by the answer's video card and its full-window player:
// a dim cover, play or pause in the centre, the optional fullscreen button and a seekable progress
// bar along the bottom. They fade in and out in 250 ms and hide three seconds after playback starts.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>

class QMediaPlayer;
class QPainter;
class QVariantAnimation;
class QVideoSink;

namespace tovik::answer {

struct VideoOverlay {
    static QRectF playButton(const QRectF& box);
    static QRectF fullscreenButton(const QRectF& box);
    // The bar itself (4 px, 12 px from the sides, 8 px from the bottom) and the taller strip that takes
    // the pointer for it.
    static QRectF progressTrack(const QRectF& box);
    static QRectF progressHit(const QRectF& box);
    // Share of the bar for a point, 0..1.
    static double progressAt(const QRectF& box, double x);
    // played and buffered are shares of the whole, 0..1.
    static void paint(QPainter& p, const QRectF& box, double opacity, bool playing, bool withFullscreen,
                      double played, double buffered);
    // The shares of a player now.
    static double playedOf(const QMediaPlayer* player);
    static double bufferedOf(const QMediaPlayer* player);
};

// Whether the controls show, the opacity they are drawn at, and their hide timer.
class VideoControls : public QObject {
    Q_OBJECT
  public:
    explicit VideoControls(QObject* parent = nullptr);
    bool visible() const { return _visible; }
    double opacity() const { return _opacity; }
    void setVisible(bool on);
    // Hides them after the delay unless `stillPlaying` says otherwise by then.
    void scheduleHide(std::function<bool()> stillPlaying);
    void cancelHide() { _hide.stop(); }
    bool hidePending() const { return _hide.isActive(); }
    // Pauses or plays `player` as `playing` says it is not: paused, the controls stay shown;
    // playing, they hide after the delay. `playing` follows.
    void togglePlayback(QMediaPlayer* player, bool& playing);
    // A tap on the picture shows the controls (to hide after the delay while `playing`) or hides them.
    void toggleByTap(const bool& playing);

    static int& hideDelayMs();  // 3 000; tests shorten it

  signals:
    void changed();

  private:
    QVariantAnimation* _fade;
    QTimer _hide;
    std::function<bool()> _stillPlaying;
    bool _visible = true;
    double _opacity = 1;
};

// The full-window player over a card's playback (the player is the card's): a black page with a
// bar holding the back arrow and the title, the picture as large as fits, and the same controls
// without the fullscreen button. Closing it leaves the playback as it is.
class FullscreenVideoPage : public QWidget {
    Q_OBJECT
  public:
    FullscreenVideoPage(QMediaPlayer* player, QVideoSink* frames, const QString& title, QWidget* parent = nullptr);
    VideoControls* controls() const { return _controls; }
    bool playing() const { return _playing; }
    QRectF videoBox() const;
    void togglePlay();
    void tapSurface();
    void close();
    // As large as the window lets it be.
    QSize sizeHint() const override { return {100000, 100000}; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    void scheduleHide();

    QPointer<QMediaPlayer> _player;
    QImage _frame;
    VideoControls* _controls;
    QWidget* _bar;
    bool _playing = false;
    bool _seeking = false;
};

}  // namespace tovik::answer
