#pragma once
// The player of one generated or sample video: a dialog with Before (the source picture, zoomable)
// and After (the video), the prompt with a copy button, sharing, and a full-window page that
// drives the same player. Controls hide 3 seconds into playback and come back on a tap or when
// the mouse moves over the video.
#include "features/gpt_imagine/presentation/dialogs/imagine_player.h"
#include "platform/async/lifetime_guard.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;
class QStackedWidget;

namespace tovik::ui {
class TovikToolbarButton;
class TovikZoomView;
}  // namespace tovik::ui

namespace tovik::gpt_imagine {

// Minutes within the hour and seconds, two digits each ("03:07"); hours are not shown.
QString formatVideoDuration(qint64 ms);

// The video with its play button and control bar; the dialog's stage and the full-window page's
// body. The player is borrowed.
class ImagineVideoStage : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        bool fullWindow = false;
        std::function<void()> onFullWindow;  // the bar's last button: open (dialog) or leave (page)
        std::function<void()> onShare;       // the page's top bar
        std::function<void()> onLeave;
        QString heading;
        QString prompt;
    };
    ImagineVideoStage(ImaginePlayer* player, Options options, QWidget* parent = nullptr);

    bool controlsVisible() const { return _controlsVisible; }
    bool muted() const { return _muted; }
    void setMuted(bool muted);
    void syncMutedFromPlayer() { setMuted(_player && _player->volume() == 0); }
    bool hideTimerActive() const { return _hide.isActive(); }

    void scheduleHideControls();
    void revealControls();
    void toggleControls();
    void togglePlayPause();
    void replay();
    void toggleMute();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

  private:
    void setControlsVisible(bool visible);
    void refresh();
    QRectF videoRect() const;

    QPointer<ImaginePlayer> _player;
    Options _o;
    bool _controlsVisible = true;
    bool _muted = false;
    QTimer _hide;
    QWidget* _bar = nullptr;
    QWidget* _top = nullptr;
    QSlider* _progress = nullptr;
    QLabel* _time = nullptr;
    ui::TovikToolbarButton* _playButton = nullptr;
    ui::TovikToolbarButton* _muteButton = nullptr;
    ui::TovikToolbarButton* _centre = nullptr;
    char32_t _centreGlyph = 0;
};

class ImagineVideoPlayerDialog : public QWidget {
    Q_OBJECT
  public:
    enum class LoadState { loading, ready, error };
    enum class ViewMode { beforeImage, afterVideo };
    struct Args {
        QString videoUrl;
        QString sourceImageUrl;
        QString requestPrompt;
        QString heading;
        std::function<ImaginePlayer*(QObject* parent)> makePlayer;  // Qt Multimedia when empty
    };
    explicit ImagineVideoPlayerDialog(Args args, QWidget* parent = nullptr);
    ~ImagineVideoPlayerDialog() override;

    // Shows the dialog over an 85% black veil above `context`'s window.
    static ImagineVideoPlayerDialog* show(QWidget* context, Args args);

    LoadState loadState() const { return _load; }
    ViewMode mode() const { return _mode; }
    bool hasOriginalImage() const { return !_a.sourceImageUrl.trimmed().isEmpty(); }
    void setMode(ViewMode mode);
    void initPlayer();
    void openFullWindow();
    ImagineVideoStage* stage() const { return _stage; }
    ImaginePlayer* player() const { return _player; }
    QWidget* fullWindowPage() const { return _fullWindow; }

  private:
    void rebuildVideoCard();
    void loadBeforeImage();
    void share();
    void closeDialog();

    Args _a;
    LoadState _load = LoadState::loading;
    ViewMode _mode = ViewMode::afterVideo;
    ImaginePlayer* _player = nullptr;
    QStackedWidget* _media = nullptr;
    QWidget* _videoCard = nullptr;
    ImagineVideoStage* _stage = nullptr;
    ui::TovikZoomView* _before = nullptr;
    QList<QWidget*> _switch;
    QPointer<QWidget> _fullWindow;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_imagine
