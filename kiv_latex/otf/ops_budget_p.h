#pragma once
// A budget of loop steps proportional to the size of the font file (see limits.h).
#include "kiv_latex/otf/font_reader.h"
#include "kiv_latex/otf/limits.h"

namespace tovik::otf {

class OpsBudget {
  public:
    explicit OpsBudget(const FontReader& reader)
        : _left(std::max(limits::kMinOps, reader.length() * limits::kOpsPerFontByte)) {}
    // Throws once the budget is spent.
    void spend(qint64 steps = 1) {
        _left -= steps;
        if (_left < 0) throw FontFormatException(QStringLiteral("Font table needs too much work"));
    }

  private:
    qint64 _left;
};

}  // namespace tovik::otf
