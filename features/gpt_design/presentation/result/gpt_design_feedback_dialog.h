#pragma once
// The feedback dialog after a dislike: what was wrong, and an optional email.
#include "features/gpt_design/presentation/pages/gpt_design_view_context.h"

namespace tovik::gpt_design {

class GptDesignFeedbackDialog final : public GptDesignPart {
  public:
    using GptDesignPart::GptDesignPart;
    static void openFeedback(QWidget* context, std::shared_ptr<GptDesignCubit> cubit);
};

}  // namespace tovik::gpt_design
