// Parses and lays out formulas, one per line, in display style: the mean microseconds per formula
// for the whole road (parse, prepare, layout) and for the layout alone. Text runs are measured by a
// fixed-advance shaper: the benchmark links nothing of the UI.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include "kiv_latex/layout/math_layout.h"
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: math_layout FILE [--repeat N]\n");
        return 2;
    }
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 2;
    }
    QStringList lines;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) lines << QString::fromUtf8(l);
    int repeat = 10;
    if (const qsizetype i = args.indexOf("--repeat"); i > 0 && i + 1 < args.size())
        repeat = args[i + 1].toInt();
    auto shaper = std::make_shared<FixedShaper>();
    const LayoutOptions options = LayoutOptions{}.copyWith(true);
    auto road = [&](const QString& l) {
        auto result = std::make_shared<const ParseResult>(parseLatex(l));
        return prepareFormula(result, options, shaper)->layoutAt().layout->items().size();
    };
    size_t items = 0;
    for (const QString& l : lines) items += road(l);  // fonts and tables built outside the timing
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
