#pragma once
// The result's copy pill: "Copy", then "Copied!" for two seconds after the latest tap, with a
// success snack bar. A change of look fades the new content in from 0.85 of its size and fades the
// fill over, both in 200 ms.
#include "features/assistant_kit/presentation/result/copy_pill.h"

#include <functional>

namespace tovik::gpt_astrology {

class AstrologyCopyButton : public assistant_kit::CopyPill {
  public:
    AstrologyCopyButton(std::function<QString()> copyText, QWidget* ctx);
};

}  // namespace tovik::gpt_astrology
