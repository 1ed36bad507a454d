// highlight --lang NAME FILE [--dump] [--repeat N]: highlights a file with a built-in grammar
// and prints the best time of N runs in microseconds (the grammar compiled before timing, as
// in a running application), or the token dump.
#include "kiv_highlight/src/engine/scanner.h"
#include "kiv_highlight/src/registry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tovik::highlight;

int main(int argc, char** argv) {
    QString lang, file;
    bool dump = false;
    int repeat = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            lang = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--dump") == 0) {
            dump = true;
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            file = QString::fromLocal8Bit(argv[i]);
        }
    }
    const LanguageRegistry& registry = LanguageRegistry::codeField();
    const GrammarPtr grammar = registry.lookup(lang);
    QFile f(file);
    if (!grammar || !f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: highlight --lang NAME FILE [--dump] [--repeat N]\n");
        return 2;
    }
    const QString code = QString::fromUtf8(f.readAll());
    const Highlighter h(registry);
    if (dump) {
        std::fputs(h.highlight(code, grammar).dump().toUtf8().constData(), stdout);
        return 0;
    }
    (void)h.highlight(code, grammar);  // compiles the states this code enters
    qint64 best = INT64_MAX;
    int tokens = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        const HighlightResult res = h.highlight(code, grammar);
        best = std::min(best, t.nsecsElapsed());
        tokens = res.tokenCount();
    }
    std::printf("%lld us  %lld chars  %d tokens\n", static_cast<long long>(best / 1000),
                static_cast<long long>(code.size()), tokens);
    return 0;
}
