// Fuzz target for the math parser: any bytes, read as a formula, must parse to a result whose dump
// and node ids can be built, without a crash, a hang or unbounded memory. The work limits are the
// engine's own options set small: a short macro that repeats itself then reaches them in a few
// thousand nodes (the same paths as the defaults, at a fraction of the time), and the fuzzer keeps
// its speed.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ParseOptions o;
    o.maxExpand = 200;
    o.maxTokens = 20000;
    o.maxNodes = 5000;
    o.allowPartial = size > 0 && (data[0] & 1);
    o.strict = size > 1 && (data[1] & 1) ? Strict::error : Strict::warn;
    // The physics package in the extension layer as well as among the fallbacks.
    if (size > 2 && (data[2] & 1)) o.extensions.push_back(LatexExtension::physics);
    const ParseResult r = parseLatex(text, o);
    (void)r.tree().dump(r.root());
    (void)r.idOf(r.root());
    return 0;
}
