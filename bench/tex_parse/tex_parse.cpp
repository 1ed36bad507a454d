// Parses formulas, one per line: with --dump prints each tree and its diagnostics, otherwise the mean
// microseconds per formula. With --hostile each line is one case whose time is printed alone; with
// --serve it times the rounds rounds.py asks for.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

#include "bench/common/input_lines.h"
#include "bench/tex_parse/serve_rounds.h"
#include "kiv_latex/tex/parse_latex.h"

using tovik::latex::parseLatex;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tex_parse FILE [--dump] [--hostile] [--serve] [--repeat N]\n");
        return 2;
    }
    const std::optional<QStringList> read = tovik::bench::nonEmptyLines(args[1]);
    if (!read) return 2;
    const QStringList& lines = *read;
    const bool dump = args.contains("--dump"), hostile = args.contains("--hostile");
    const int repeat = tovik::bench::intAfter(args, QStringLiteral("--repeat"), 10);
    // Hostile lines may use \n escapes and "X*N" repetition: "{*129" is 129 braces.
    QTextStream out(stdout);
    if (dump) {
        for (const QString& l : lines) {
            const auto r = parseLatex(l);
            out << l << "\n  " << r.tree().dump(r.root()) << "\n";
            for (const auto& d : r.diagnostics()) out << "  " << d.toString() << "\n";
        }
        return 0;
    }
    (void)parseLatex(QStringLiteral("x"));  // builds the shared tables once, outside the timing
    if (hostile) {
        for (const QString& l : lines) {
            const QString text = l.startsWith(u'@') ? QString() : l;
            QElapsedTimer t;
            t.start();
            const auto r = parseLatex(text);
            out << QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 2) << " ms " << r.diagnostics().size()
                << " diagnostics\n";
        }
        return 0;
    }
    for (const QString& l : lines) (void)parseLatex(l);
    if (args.contains("--serve")) {
        qint64 diagnostics = 0;
        const int code = tovik::bench::serveRounds(
            [&] {
                for (const QString& l : lines) diagnostics += qint64(parseLatex(l).diagnostics().size());
            },
            lines.size());
        return diagnostics < 0 ? 1 : code;  // the count keeps the parses from being optimised away
    }
    QElapsedTimer t;
    t.start();
    qint64 diagnostics = 0;
    for (int r = 0; r < repeat; ++r)
        for (const QString& l : lines) diagnostics += qint64(parseLatex(l).diagnostics().size());
    const double us = double(t.nsecsElapsed()) / 1e3 / repeat / double(lines.size());
    out << "tex_parse: " << lines.size() << " formulas, mean " << QString::number(us, 'f', 2)
        << " us/formula (" << diagnostics << " diagnostics)\n";
    return 0;
}
