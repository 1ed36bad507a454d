#pragma once
// The content under the tabs: a tab's scrolling column, the result, or the studio; compact, the
// studio is one column; expanded, a centred column, or from 964 px the photo and configuration at
// the left and the redesign placeholder beside them.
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

class GptDesignCompactLayout final : public GptDesignLayout {
  public:
    using GptDesignLayout::GptDesignLayout;

  protected:
    QWidget* studio(const GptDesignState& s) override;
};

class GptDesignExpandedLayout final : public GptDesignLayout {
  public:
    using GptDesignLayout::GptDesignLayout;

  protected:
    QWidget* studio(const GptDesignState& s) override;
};

}  // namespace tovik::gpt_design
