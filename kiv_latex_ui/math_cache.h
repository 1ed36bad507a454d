#pragma once
// The process-wide caches of the math widget: parse results by (TeX, options) and prepared
// formulas by (parse result, layout options, text fonts), each the 256 most recently used.
#include <QString>
#include <functional>
#include <memory>

#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/tex/parse_latex.h"
#include "kiv_latex_ui/math_text_fonts.h"

namespace tovik::latex_ui {

class MathCache {
  public:
    static constexpr int kLimit = 256;

    static std::shared_ptr<const latex::ParseResult> parse(const QString& tex,
                                                           const latex::ParseOptions& options);
    static std::shared_ptr<latex::layout::PreparedFormula> prepared(
        const std::shared_ptr<const latex::ParseResult>& result, const latex::layout::LayoutOptions& options,
        const MathTextFonts& fonts, size_t fallbackFontsKey,
        const std::function<std::shared_ptr<latex::layout::PreparedFormula>()>& compute);

    static int parses();
    static int preparedCount();
    static int parseMisses();
    static void clear();
};

}  // namespace tovik::latex_ui
