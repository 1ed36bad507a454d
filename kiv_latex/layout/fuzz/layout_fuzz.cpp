// Fuzz target for the math layout: any bytes, read as a formula, are parsed and laid out in display
// or text style; the layout must end with a layout or an error result, without a crash, a hang or
// unbounded memory.
// fuzz/layout_fuzz.flags keeps the fuzzer's inputs to 64 bytes: formulas that short reach every
// layout path, and the rate stays up in long runs as the length limit grows.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;
using namespace tovik::latex::layout;

namespace {
class FixedShaper : public TextShaper {
  public:
    ShapedText shape(const QString& text, const TextFont&) override {
        return {0.5 * double(text.size()), 0.7, 0.2, 0.7, false};
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The parser's work limits set small as in tex_parse_fuzz: a short self-repeating macro would
    // otherwise hand the layout 100,000 atoms per input, and a thousand lay out by the same paths.
    ParseOptions o;
    o.maxExpand = 200;
    o.maxTokens = 4000;
    o.maxNodes = 1000;
    auto result = std::make_shared<const ParseResult>(parseLatex(text, o));
    const bool display = size > 0 && (data[0] & 1);
    auto prepared =
        prepareFormula(result, LayoutOptions{}.copyWith(display), std::make_shared<FixedShaper>());
    const LayoutOutcome outcome = prepared->layoutAt();
    if (outcome.ok())
        for (const DisplayItem& i : outcome.layout->items()) (void)itemBase(i).info.nodeId();
    // As in tex_parse_fuzz: an input leaves no lexed texts behind for the leak check to re-run.
    pkg::forgetLexed();
    return 0;
}
