#pragma once
// The upload zone: a drop target for a photo from the desktop, with the tool's upload texts and
// the "Choose Image" button.
#include "features/assistant_kit/presentation/widgets/photo_drop_target.h"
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

class ImproveUploadZone final : public assistant_kit::PhotoDropTarget {
  public:
    ImproveUploadZone(std::shared_ptr<GptImproveCubit> cubit, ImproveToolType tool, bool compact);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::shared_ptr<GptImproveCubit> _cubit;
};

}  // namespace tovik::gpt_improve
