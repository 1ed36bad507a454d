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
#include <array>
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

// The option sets the first three bytes choose between, made once: a set made per input allocated its
// extension list (and grew it for physics) in every run.
const ParseOptions& optionsFor(const uint8_t* data, size_t size) {
    static const std::array<ParseOptions, 8> sets = [] {
        std::array<ParseOptions, 8> a;
        for (size_t i = 0; i < a.size(); ++i) {
            ParseOptions& o = a[i];
            o.maxExpand = 100;
            o.maxTokens = 1500;
            o.maxNodes = 400;
            o.allowPartial = i & 1;
            o.strict = i & 2 ? Strict::error : Strict::warn;
            // The physics package in the extension layer as well as among the fallbacks.
            if (i & 4) o.extensions.push_back(LatexExtension::physics);
        }
        return a;
    }();
    size_t i = 0;
    for (size_t b = 0; b < 3; ++b)
        if (size > b && (data[b] & 1)) i |= size_t(1) << b;
    return sets[i];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size = std::min(size, kMaxInput);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParseResult r = parseLatex(text, optionsFor(data, size));
    // The dump and the ids of inputs of odd length only: they cost a seventh of every input's time,
    // and their paths follow the tree's shapes, which half the inputs reach as well as all do.
    if (size & 1) {
        (void)r.tree().dump(r.root());
        (void)r.idOf(r.root());
    }
    pkg::forgetLexed();
    return 0;
}
