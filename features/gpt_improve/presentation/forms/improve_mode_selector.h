#pragma once
// The tool selector: a header with scroll buttons over a row of the five tool cards; the row
// scrolls to the selected tool whenever it changes.
#include "features/assistant_kit/presentation/widgets/keyed_view.h"
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QPropertyAnimation;
class QScrollArea;

namespace tovik::gpt_improve {

class ImproveToolCard;

// The row scrolls when the selected tool changes; the cards follow every state.
class ImproveModeSelector final
    : public assistant_kit::KeyedView<ImproveToolType, ui::CubitView<GptImproveCubit, GptImproveState>> {
  public:
    explicit ImproveModeSelector(std::shared_ptr<GptImproveCubit> cubit);
    void apply(const GptImproveState& s) override;

  private:
    ImproveToolType keyOf(const GptImproveState& s) const override;
    void present(const GptImproveState& s, const ImproveToolType& tool) override;
    void scrollBy(int dx);
    void scrollTo(int x, int ms);
    QPropertyAnimation* _glide = nullptr;
    QScrollArea* _scroll;
    QList<ImproveToolCard*> _cards;
};

}  // namespace tovik::gpt_improve
