#pragma once
// The full-window page: the dialog's player over the whole window, with its own controls, the
// heading and the prompt on top, and sharing. The player stays the dialog's.
#include <QWidget>

#include <functional>

namespace tovik::gpt_imagine {

class ImaginePlayer;
class ImagineVideoStage;

class ImagineFullscreenVideoPage : public QWidget {
    Q_OBJECT
  public:
    ImagineFullscreenVideoPage(ImaginePlayer* player, const QString& heading, const QString& prompt,
                               std::function<void()> share);
    ImagineVideoStage* stage() const { return _stage; }
    // The whole host: the route places its content by these.
    QSize sizeHint() const override { return minimumSize(); }
    bool hasHeightForWidth() const override { return false; }

  private:
    ImagineVideoStage* _stage;
};

}  // namespace tovik::gpt_imagine
