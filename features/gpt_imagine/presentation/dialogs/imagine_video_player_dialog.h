#pragma once
// The player of one generated or sample video: a dialog with Before (the source picture, zoomable)
// and After (the video), the prompt with a copy button, sharing, and a full-window page that
// drives the same player.
#include "features/gpt_imagine/presentation/dialogs/imagine_player.h"
#include "features/gpt_imagine/presentation/dialogs/imagine_video_stage.h"
#include "platform/async/lifetime_guard.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace tovik::ui {
class TovikZoomView;
}  // namespace tovik::ui

namespace tovik::gpt_imagine {

// What the dialog shows: the source picture or the video.
enum class ImaginePlayerViewMode { beforeImage, afterVideo };

class ImagineVideoPlayerDialog : public QWidget {
    Q_OBJECT
  public:
    enum class LoadState { loading, ready, error };
    using ViewMode = ImaginePlayerViewMode;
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
