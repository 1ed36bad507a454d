#pragma once
// The content under the tabs, whichever the width: a tab's scrolling column, the result, or the
// studio, which each arrangement builds its own way.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignLayout : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    virtual ~GptDesignLayout() = default;
    QWidget* content(const GptDesignState& s);

  protected:
    virtual QWidget* studio(const GptDesignState& s) = 0;
    // The photo over the configuration (or the pending redesign), centred in a scroll area.
    QWidget* studioColumn(const GptDesignState& s);
    QWidget* inScroll(QWidget* inner);
};

}  // namespace tovik::gpt_design
