#pragma once
// The canvas: the upload zone, the create-image placeholder, the processing view, the comparison
// or the picture with its actions, chosen by the state.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tovik::gpt_improve {
class ImproveBeforeAfterSlider;
}

namespace tovik::gpt_improve {

// Rebuilt when what the canvas shows (or its height) changes; otherwise only the comparison's
// divider follows the state.
class ImproveImageCanvas final
    : public assistant_kit::KeyedView<QString, ui::CubitView<GptImproveCubit, GptImproveState>> {
  public:
    ImproveImageCanvas(std::shared_ptr<GptImproveCubit> cubit, std::optional<int> height, bool compact);
    void setCanvasHeight(int h);
    void apply(const GptImproveState& s) override;

  private:
    QString keyOf(const GptImproveState& s) const override;
    void present(const GptImproveState& s, const QString&) override;
    QWidget* build(const GptImproveState& s);

    std::optional<int> _height;
    bool _compact;
    QVBoxLayout* _layout;
    QPointer<QWidget> _content;
    ImproveBeforeAfterSlider* _slider = nullptr;
};

}  // namespace tovik::gpt_improve
