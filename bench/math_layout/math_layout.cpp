// Parses and lays out formulas, one per line, in display style: the mean microseconds per formula
// for the whole road (parse, prepare, layout) and for the layout alone. With --hostile each line is
// one case whose time is printed alone; "@diagram" stands for a far-apart diagram with long dashed,
// crossing arrows (a tree the parser does not make). With --serve it times the rounds rounds.py asks
// for (bench/tex_parse). Text runs are measured by a fixed-advance shaper: the benchmark links
// nothing of the UI.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "bench/common/input_lines.h"
#include "bench/tex_parse/serve_rounds.h"
#include "kiv_latex/layout/math_layout.h"
#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;
using namespace tovik::latex::layout;

namespace {

// Two rows 1638 em apart joined by long dotted and dashed arrows that cross, with description
// labels: gap sampling and dashes at their bounds.
std::shared_ptr<const ParseResult> longArrows() {
    NodeTree tree;
    DiagramBody body;
    for (int r = 0; r < 2; ++r)
        body.rows.push_back(
            {tree.addSym("A", AtomType::ord, {0, 1}), tree.addSym("B", AtomType::ord, {0, 1})});
    body.columnSep = Dimension{1638, LengthUnit::em};
    body.rowSep = Dimension{1638, LengthUnit::em};
    for (int k = 0; k < 8; ++k) {
        DiagramArrow a;
        a.fromRow = k % 2;
        a.toRow = 1 - k % 2;
        a.toColumn = 1;
        a.bend = 10 * k;
        a.line = k % 2 ? DiagramLine::dotted : DiagramLine::dashed;
        a.crossingOver = true;
        DiagramLabel label;
        label.content = tree.addSym("f", AtomType::ord, {0, 1});
        label.placement = DiagramLabelPlacement::description;
        a.labels.push_back(label);
        body.arrows.push_back(a);
    }
    const NodeId d = tree.addDiagram({0, 1}, std::move(body));
    const NodeId root = tree.add(nodes::row({d}, {0, 1}));
    return std::make_shared<const ParseResult>(SourceText("x"), std::move(tree), root,
                                               std::vector<Diagnostic>{}, TokenList{});
}

class FixedShaper : public TextShaper {
  public:
    ShapedText shape(const QString& text, const TextFont&) override {
        return {0.5 * double(text.size()), 0.7, 0.2, 0.7, false};
    }
};
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: math_layout FILE [--hostile] [--serve] [--repeat N]\n");
        return 2;
    }
    const std::optional<QStringList> read = tovik::bench::nonEmptyLines(args[1]);
    if (!read) return 2;
    const QStringList& lines = *read;
    const int repeat = tovik::bench::intAfter(args, QStringLiteral("--repeat"), 10);
    auto shaper = std::make_shared<FixedShaper>();
    const LayoutOptions options = LayoutOptions{}.copyWith(true);
    auto road = [&](const QString& l) {
        auto result = std::make_shared<const ParseResult>(parseLatex(l));
        return prepareFormula(result, options, shaper)->layoutAt().layout->items().size();
    };
    size_t items = 0;
    for (const QString& l : lines)
        if (!l.startsWith(u'@')) items += road(l);  // fonts and tables built outside the timing
    if (args.contains("--hostile")) {
        // Lines may use "X*N" for N copies of X (as in tex_parse's hostile table).
        QTextStream out(stdout);
        for (const QString& l : lines) {
            QElapsedTimer t;
            t.start();
            const auto result =
                l == u"@diagram" ? longArrows() : std::make_shared<const ParseResult>(parseLatex(l));
            const auto outcome = prepareFormula(result, options, shaper)->layoutAt();
            out << QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 2) << " ms "
                << (outcome.ok() ? outcome.layout->items().size() : 0) << " items\n";
        }
        return 0;
    }
    if (args.contains("--serve")) {
        const int code = tovik::bench::serveRounds(
            [&] {
                for (const QString& l : lines) items += road(l);
            },
            lines.size());
        return items == 0 ? 1 : code;  // the count keeps the layouts from being optimised away
    }
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < repeat; ++r)
        for (const QString& l : lines) items += road(l);
    const double whole = double(t.nsecsElapsed()) / 1e3 / repeat / double(lines.size());
    std::vector<std::shared_ptr<const ParseResult>> parsed;
    for (const QString& l : lines) parsed.push_back(std::make_shared<const ParseResult>(parseLatex(l)));
    t.restart();
    for (int r = 0; r < repeat; ++r)
        for (const auto& p : parsed)
            items += prepareFormula(p, options, shaper)->layoutAt().layout->items().size();
    const double layoutOnly = double(t.nsecsElapsed()) / 1e3 / repeat / double(lines.size());
    QTextStream out(stdout);
    out << "math_layout: " << lines.size() << " formulas, mean " << QString::number(whole, 'f', 2)
        << " us/formula (parse and layout; layout alone " << QString::number(layoutOnly, 'f', 2) << " us, "
        << items / size_t(2 * repeat + 1) << " items)\n";
    return 0;
}
