#pragma once
// The content under the tabs, whichever the width: a tab's scrolling column, the result, or the
// studio: one column, or from 964 px in the wide form the photo and configuration at the left
// and the redesign placeholder beside them.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignTabContent final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* content(const GptDesignState& s);

  private:
    QWidget* studio(const GptDesignState& s);
    // The photo over the configuration (or the pending redesign), centred in a scroll area.
    QWidget* studioColumn(const GptDesignState& s);
    // The photo and configuration in a column of their own beside the placeholder.
    QWidget* studioBeside(const GptDesignState& s);
    QWidget* inScroll(QWidget* inner);
};

}  // namespace tovik::gpt_design
