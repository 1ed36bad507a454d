#pragma once
// The processing view while a run is pending: the picture blurred behind a veil, the loader and
// the tool's processing text, and "View Original".
#include "features/assistant_kit/presentation/widgets/photo_widgets.h"
#include "features/gpt_improve/presentation/blocs/gpt_improve_cubit.h"
#include "features/gpt_improve/presentation/widgets/improve_look.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace tovik::gpt_improve {

class ImproveGeneratingShimmer final : public QWidget {
  public:
    ImproveGeneratingShimmer(const GptImproveState& s, int height);
    bool hasViewOriginal() const { return _hasPicture; }

  private:
    bool _hasPicture = false;
};

}  // namespace tovik::gpt_improve
