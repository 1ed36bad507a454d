#pragma once
// Interior / Exterior: a thumb sliding along a track.
#include "features/gpt_design/presentation/widgets/design_look.h"

#include <QVariantAnimation>

namespace tovik::gpt_design {

class SlidingSwitch final : public QWidget {
  public:
    // `shown` keeps where the thumb stood, so that a rebuilt tab slides from there.
    SlidingSwitch(bool interior, double* shown, std::function<void()> onInterior,
                  std::function<void()> onExterior);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool _interior;
    double* _shown;
    double _t;
    QVariantAnimation _slide;
};

}  // namespace tovik::gpt_design
