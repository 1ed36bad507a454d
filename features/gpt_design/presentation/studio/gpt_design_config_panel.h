#pragma once
// The studio's configuration: category, room type, style carousel, palette, furniture and the
// generate button, as numbered steps.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignConfigPanel final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    QWidget* configPanel(const GptDesignState& s);

  private:
    QWidget* step(QVBoxLayout* col, const QString& title, const QString& line, const QString& right = {});
};

}  // namespace tovik::gpt_design
