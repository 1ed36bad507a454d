#pragma once
// The canvas: the upload zone, the create-image placeholder, the processing view, the comparison
// or the picture with its actions, chosen by the state.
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

class ImproveImageCanvas final : public ui::CubitView<GptImproveCubit, GptImproveState> {
  public:
    ImproveImageCanvas(std::shared_ptr<GptImproveCubit> cubit, std::optional<int> height, bool compact);
    void setCanvasHeight(int h);
    void apply(const GptImproveState& s) override;

  private:
    QString keyOf(const GptImproveState& s) const;
    QWidget* build(const GptImproveState& s);

    std::optional<int> _height;
    bool _compact;
    QVBoxLayout* _layout;
    QPointer<QWidget> _content;
    ImproveBeforeAfterSlider* _slider = nullptr;
    QString _key;
};

}  // namespace tovik::gpt_improve
