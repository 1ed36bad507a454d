// Reads formulas, one per line, runs each through the TeX engine's entry (normalisation, lexer,
// expansion) and reports microseconds per formula.
//
//   tex_expand FILE [--repeat N] [--each] [--budget-ms MS]
//
// With --each a line may be "name<TAB>formula"; every formula's time is printed, and with
// --budget-ms the exit status is 1 when one formula takes longer than the budget.
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kiv_latex/tex/parse_latex.h"

using tovik::latex::parseLatex;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tex_expand FILE [--repeat N] [--each] [--budget-ms MS]\n");
        return 2;
    }
    int repeat = 1;
    bool each = false;
    double budgetMs = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--each"))
            each = true;
        else if (!std::strcmp(argv[i], "--budget-ms") && i + 1 < argc)
            budgetMs = std::atof(argv[++i]);
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<std::pair<QString, QString>> formulas;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        QString text = QString::fromUtf8(line);
        QString name;
        if (each && text.contains(u'\t')) {
            name = text.section(u'\t', 0, 0);
            text = text.section(u'\t', 1);
        }
        formulas.emplace_back(name, text);
    }
    (void)parseLatex(QStringLiteral("x"));  // builds the shared tables once, outside the timing
    using Clock = std::chrono::steady_clock;
    double totalUs = 0, worstUs = 0;
    size_t worst = 0, diagnostics = 0;
    bool over = false;
    for (size_t i = 0; i < formulas.size(); ++i) {
        const auto start = Clock::now();
        for (int r = 0; r < repeat; ++r) diagnostics += parseLatex(formulas[i].second).diagnostics().size();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / repeat;
        totalUs += us;
        if (us > worstUs) worstUs = us, worst = i;
        if (each) {
            const bool late = budgetMs > 0 && us > budgetMs * 1000;
            over |= late;
            std::printf("%-40s %12.1f us  %8lld chars %s\n",
                        qPrintable(formulas[i].first.isEmpty() ? QString::number(i + 1) : formulas[i].first),
                        us, (long long)formulas[i].second.size(), late ? "OVER BUDGET" : "");
        }
    }
    const double mean = formulas.empty() ? 0 : totalUs / double(formulas.size());
    std::printf("formulas %zu  mean %.2f us/formula  worst %.1f us (line %zu)  diagnostics %zu\n",
                formulas.size(), mean, worstUs, worst + 1, diagnostics);
    return over ? 1 : 0;
}
