#pragma once
// The image-to-video page at "/imagine-gpt": the compact or the wide layout by width, and the
// state's messages as snack bars.
#include "features/gpt_imagine/presentation/blocs/gpt_imagine_cubit.h"
#include "features/gpt_imagine/presentation/pages/gpt_imagine_seams.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

namespace tovik::ui {
class AppAdaptiveLayout;
}  // namespace tovik::ui

namespace tovik::gpt_imagine {

class GptImagineLayout;

class GptImaginePage : public QWidget {
    Q_OBJECT
  public:
    GptImaginePage(std::shared_ptr<GptImagineCubit> cubit, GptImagineSeams seams = {},
                   QWidget* parent = nullptr);
    ~GptImaginePage() override;
    GptImagineLayout* currentLayout() const;
    GptImagineCubit& cubit() const { return *_cubit; }

  private:
    std::shared_ptr<GptImagineCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _messages;
};

}  // namespace tovik::gpt_imagine
