#pragma once
// An answer's generated video: polled for every 15 seconds (at most 18 requests) until it has a
// link, meanwhile the poster with "Generating your video..."; then played in a loop with controls
// that hide while it plays, and a full-window player over the same playback. A video the media
// backend cannot play (no backend, no codec, a broken or missing file), and a link that is not
// http or https, show "Video unavailable".
#include "features/answer/domain/answer_types.h"
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

class QMediaPlayer;
class QVideoSink;
class QAudioOutput;
class QVariantAnimation;

namespace tovik::answer {

class VideoControls;

// One poll of the video state: the reply as the client gives it (read by readVideoState), or a
// thrown error.
using VideoPoll = std::function<QCoro::Task<Json>(QString videoId)>;

class AnswerVideoCard : public QWidget {
    Q_OBJECT
  public:
    AnswerVideoCard(VideoRef video, QString title, QWidget* parent = nullptr);
    ~AnswerVideoCard() override;

    enum class Phase { polling, playing, paused, ended };
    int attempts() const { return _attempts; }
    bool isLoading() const { return _loading; }
    bool isReady() const { return _ready; }
    bool isUnavailable() const { return _unavailable; }
    bool controlsVisible() const;
    VideoControls* controls() const { return _controls; }
    // Moves playback to a share (0..1) of the video.
    void seekTo(double share);
    // The full-window player while it is open.
    QWidget* fullscreenPage() const { return _fullscreen; }
    QString loaderText() const;
    QMediaPlayer* player() const { return _player; }
    void togglePlay();
    void tapSurface();
    void openFullscreen();
    // The video box for an available width: at most 220 px high at the video's ratio.
    QSizeF boxFor(double width) const;

    static VideoPoll& poll();      // the request; tests replace it
    static int& pollIntervalMs();  // 15 000; tests shorten it

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    void pollOnce();
    void loadPoster();
    void end();
    void startPlayer(const QUrl& local);
    void becomeUnavailable();
    void releasePlayer();
    void initializePlayer(const QString& link);
    void startHideTimer();
    double ratio() const;
    QRectF videoBox() const;

    VideoRef _video;
    QString _title;
    QMediaPlayer* _player = nullptr;
    QAudioOutput* _audio = nullptr;
    QVideoSink* _sink = nullptr;
    QImage _frame, _posterImage;
    bool _loading = true, _playing = false, _ready = false, _unavailable = false;
    bool _seeking = false;
    int _attempts = 0;
    QTimer _pollTimer;
    VideoControls* _controls;
    QVariantAnimation* _spin;  // the loader's turning arc
    QPointer<QWidget> _fullscreen;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::answer
