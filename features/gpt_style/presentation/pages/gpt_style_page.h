#pragma once
// The outfit-styling screen at /style-gpt: the stepper header over one step of the wizard at a
// time (persona, name and photo, preferences, body and sizes), the generating view while the
// request runs, and the look with its products. Compact below 600 px of width, wide above.
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"
#include "features/gpt_style/presentation/pages/gpt_style_layout.h"
#include "features/gpt_style/presentation/pages/gpt_style_seams.h"
#include "features/gpt_style/presentation/result/gpt_style_fullscreen_image_viewer.h"
#include "features/gpt_style/presentation/widgets/gpt_style_step_view.h"
#include "features/gpt_style/presentation/widgets/gpt_style_stepper_header.h"
#include "features/gpt_style/presentation/widgets/style_texts.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

namespace tovik::ui {
class AppAdaptiveLayout;
}

namespace tovik::gpt_style {

class GptStylePage : public QWidget {
    Q_OBJECT
  public:
    GptStylePage(std::shared_ptr<GptStyleCubit> cubit, GptStyleSeams seams = {}, QWidget* parent = nullptr);
    ~GptStylePage() override;
    GptStyleLayout* currentLayout() const;
    GptStyleCubit& cubit() const { return *_cubit; }

  private:
    std::shared_ptr<GptStyleCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _messages;
};

}  // namespace tovik::gpt_style
