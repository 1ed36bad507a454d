#pragma once
// The entry of the math layout: a parse result, the options and a text shaper make a prepared
// formula, which lays the formula out once and then returns the same layout.
#include <QList>
#include <memory>
#include <optional>
#include <vector>

#include "kiv_latex/layout/box.h"
#include "kiv_latex/layout/options.h"
#include "kiv_latex/layout/shaper.h"

namespace tovik::latex {
class ParseResult;
}

namespace tovik::latex::layout {

class Engine;

// An equation number or tag: its box, laid out in text style, and how far its baseline lies below
// the formula's baseline.
struct EquationNumber {
    bool left = false;
    Box box;
    double offset = 0;
};

struct MathLayout {
    Box root;
    QList<EquationNumber> numbers;  // numbered array rows in row order, then the formula's own tag
    bool rtl = false;
    int lineCount = 1;
    QList<double> lineWidths;   // empty in the unbroken layout
    QList<double> lineOffsets;  // empty in the unbroken layout

    const Items& items() const { return root.items(); }
    bool leqno() const;
};

// What layoutAt gives: the layout, or the message of what failed inside a node's layout (then
// nothing was cached, and a later call lays the formula out again).
struct LayoutOutcome {
    std::shared_ptr<const MathLayout> layout;
    QString error;
    bool ok() const { return layout != nullptr; }
};

class PreparedFormula {
  public:
    ~PreparedFormula();
    LayoutOutcome layoutAt();
    // The layouts kept (at most limits::kLayoutCacheEntries).
    int cachedLayouts() const { return int(_cache.size()); }

  private:
    friend std::shared_ptr<PreparedFormula> prepareFormula(std::shared_ptr<const ParseResult>, LayoutOptions,
                                                           std::shared_ptr<TextShaper>);
    PreparedFormula() = default;
    std::unique_ptr<Engine> _engine;
    std::vector<std::pair<std::optional<double>, std::shared_ptr<const MathLayout>>> _cache;
};

// Makes the engine on Latin Modern Math; performs no layout.
std::shared_ptr<PreparedFormula> prepareFormula(std::shared_ptr<const ParseResult> result,
                                                LayoutOptions options, std::shared_ptr<TextShaper> shaper);

}  // namespace tovik::latex::layout
