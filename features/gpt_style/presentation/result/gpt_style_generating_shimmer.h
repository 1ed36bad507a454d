#pragma once
// While the request runs: a frame of the window's height share over the picked photo (blurred
// behind a veil, then whole), the looping loader with "Generating your look...", "View Original"
// (the photo at full size in a modal) and the disabled "Tailoring Your Look..." button.
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"
#include "features/gpt_style/presentation/widgets/style_texts.h"
#include "platform/async/lifetime_guard.h"

#include <QImage>
#include <QPointer>

namespace tovik::gpt_style {

class GptStyleGeneratingShimmer : public GptStyleStepView {
  public:
    GptStyleGeneratingShimmer(const GptStyleState& s, QWidget* themed);
    ~GptStyleGeneratingShimmer() override;
    void apply(const GptStyleState&) override {
        _frame->setFixedHeight(generatingFrameHeight(window()->size()));
    }
    int frameHeight() const { return _frame->height(); }
    QWidget* frame() const { return _frame; }
    // The photo of the frame's layers: decoded 160 px wide (none without a photo or before it came).
    const QImage& photo() const { return _photo; }
    // Widths the photo is decoded at: the blurred backdrop's and the contained picture's.
    static constexpr int kBackdropWidth = 24, kPhotoWidth = 160;
    static constexpr double kVeil = 0.35;
    // The photo of `s` over the window: a pan-and-zoom view in a black box, a close button.
    static void showFullImageModal(QWidget* context, const GptStyleState& s);

  protected:
    void showEvent(QShowEvent*) override { _frame->setFixedHeight(generatingFrameHeight(window()->size())); }

  private:
    void setPhoto(QImage photo);

    QWidget* _frame;
    QImage _photo;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::gpt_style
