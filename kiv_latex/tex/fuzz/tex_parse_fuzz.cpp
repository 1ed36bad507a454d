// Fuzz target for the math parser: any bytes, read as a formula, must parse to a result whose dump
// and node ids can be built (for inputs of odd length), without a crash, a hang or unbounded
// memory. The work limits are the engine's own options set small: a short macro that repeats
// itself then reaches them in a few hundred nodes (the same paths as the defaults, at a fraction of
// the time), and the fuzzer keeps its speed; most of its inputs are such macros, each run to a
// limit. The packages' cache of lexed texts is emptied after each input: every new input would
// otherwise leave a few texts in it, and the fuzzer re-runs each such input under the leak check
// (a scan of the whole heap), which cost two thirds of the run. The tables the parser fills on
// first use are filled before the first input, for the same reason.
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kiv_latex/tex/packages/frame.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

// Longer inputs are cut to their first kMaxInput bytes (and fuzz/tex_parse_fuzz.flags keeps the
// fuzzer's inputs that short): the limits above are reached in less, and parse time grows with the
// length.
constexpr size_t kMaxInput = 96;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Symbols, environments, the packages' macros and the undefined command's suggestion index.
    ParseOptions o;
    o.extensions.push_back(LatexExtension::physics);
    (void)parseLatex(
        QStringLiteral("\\frac{a}{b}\\alpha\\undefinedname\\begin{matrix}a&b\\end{matrix}\\ce{H2O}"), o);
    pkg::forgetLexed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size = std::min(size, kMaxInput);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ParseOptions o;
    o.maxExpand = 100;
    o.maxTokens = 1500;
    o.maxNodes = 400;
    o.allowPartial = size > 0 && (data[0] & 1);
    o.strict = size > 1 && (data[1] & 1) ? Strict::error : Strict::warn;
    // The physics package in the extension layer as well as among the fallbacks.
    if (size > 2 && (data[2] & 1)) o.extensions.push_back(LatexExtension::physics);
    const ParseResult r = parseLatex(text, o);
    // The dump and the ids of inputs of odd length only: they cost a seventh of every input's time,
    // and their paths follow the tree's shapes, which half the inputs reach as well as all do.
    if (size & 1) {
        (void)r.tree().dump(r.root());
        (void)r.idOf(r.root());
    }
    pkg::forgetLexed();
    return 0;
}
