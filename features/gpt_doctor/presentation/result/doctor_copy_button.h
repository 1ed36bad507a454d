#pragma once
// The result's copy pill: "Copy", then "Copied" for two seconds after the latest tap; the fill
// fades over 200 ms.
#include "features/assistant_kit/presentation/result/copy_pill.h"

namespace tovik::gpt_doctor {

class DoctorCopyButton : public assistant_kit::CopyPill {
  public:
    DoctorCopyButton(QString text, QWidget* ctx);
};

}  // namespace tovik::gpt_doctor
