#pragma once
// The video with its play button and control bar: the dialog's stage and the full-window page's
// body. Controls hide 3 seconds into playback and come back on a tap or when the mouse moves.
#include "features/gpt_imagine/presentation/dialogs/imagine_player.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace tovik::ui {
class TovikToolbarButton;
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

}  // namespace tovik::gpt_imagine
