// md_parse FILE [--dump] [--repeat N]: parses a markdown file the way the answer view does
// (definitions collected from the whole text, then the block parse) and prints the time per
// parse in microseconds, or the document dump.
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/definitions.h"
#include "kiv_markdown/tests/pathological.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tovik::markdown;

namespace {

// Time per byte of each pathological input at three sizes; flat rows mean linear parsing. The
// goal: at 1 MB at most 1.5 times the cost per code unit at 10 KB.
//
// The repeats of a 10 KB parse reuse memory the allocator keeps, while glibc hands the tens of
// megabytes of a 1 MB document back to the kernel after each parse, so every repeat pays fresh
// page faults. That is the allocator's policy, not the parser's growth, so the allocator is told
// to keep what it has; `--cold` keeps the default for comparison.
int pathological(bool cold) {
    if (!cold) {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
    std::printf("%-26s %12s %12s %12s %8s   (ns per code unit)\n", "input", "10 KB", "100 KB", "1 MB",
                "1MB/10KB");
    int over = 0;
    for (const auto& input : tovik::markdown::test::pathologicalInputs()) {
        std::printf("%-26s", input.name);
        double first = 0, last = 0;
        for (int size : {10 * 1024, 100 * 1024, 1024 * 1024}) {
            const QString text = input.make(size);
            qint64 best = INT64_MAX;
            for (int r = 0; r < 5; ++r) {
                QElapsedTimer t;
                t.start();
                (void)parseDocument(text, MarkdownDefinitions::collect(text));
                best = std::min(best, t.nsecsElapsed());
            }
            last = double(best) / double(text.size());
            if (size == 10 * 1024) first = last;
            std::printf(" %12.2f", last);
        }
        const double ratio = first > 0 ? last / first : 0;
        if (ratio > 1.5) ++over;
        std::printf(" %8.2f%s\n", ratio, ratio > 1.5 ? "  (over 1.5)" : "");
    }
    std::printf("%d rows over 1.5 (goal 0)\n", over);
    return over == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--pathological") == 0)
        return pathological(argc == 3 && std::strcmp(argv[2], "--cold") == 0);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: md_parse FILE [--dump] [--repeat N] | md_parse --pathological [--cold]\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "md_parse: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = f.readAll();
    bool dump = false;
    int repeat = 5;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0) dump = true;
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    }
    if (dump) {
        const QString text = QString::fromUtf8(bytes);
        std::puts(parseDocument(text, MarkdownDefinitions::collect(text)).dump().toUtf8().constData());
        return 0;
    }
    // Best of the runs; decoding UTF-8 is part of the work, as it is for a byte-oriented peer.
    qint64 best = INT64_MAX;
    std::size_t nodes = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        const QString text = QString::fromUtf8(bytes);
        const MdDocument doc = parseDocument(text, MarkdownDefinitions::collect(text));
        best = std::min(best, t.nsecsElapsed());
        nodes = doc.nodeCount();
    }
    std::printf("%lld us  %zu bytes  %zu nodes\n", static_cast<long long>(best / 1000),
                static_cast<std::size_t>(bytes.size()), nodes);
    return 0;
}
