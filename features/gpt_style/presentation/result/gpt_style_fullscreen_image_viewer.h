#pragma once
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

namespace tovik::ui {
class TovikZoomView;
}

namespace tovik::gpt_style {

// The look over the whole window: zoom, the "AI Curated Look" badge, download and close.
class GptStyleFullscreenImageViewer : public QWidget {
    Q_OBJECT
  public:
    GptStyleFullscreenImageViewer(std::shared_ptr<GptStyleCubit> cubit, QString image,
                                  QWidget* parent = nullptr);
    ~GptStyleFullscreenImageViewer() override;
    ui::TovikZoomView* zoom() const { return _zoom; }
    QWidget* downloadButton() const { return _download; }
    QSize sizeHint() const override { return {100000, 100000}; }
    // Pushes a viewer of `image` over the window of `context`.
    static GptStyleFullscreenImageViewer* open(QWidget* context, std::shared_ptr<GptStyleCubit> cubit,
                                               const QString& image);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

  private:
    std::shared_ptr<GptStyleCubit> _cubit;
    ui::TovikZoomView* _zoom = nullptr;
    QWidget* _download = nullptr;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_style
