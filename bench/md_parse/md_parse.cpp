// md_parse FILE [--dump] [--repeat N]: parses a markdown file the way the answer view does
// (definitions collected from the whole text, then the block parse) and prints the time per
// parse in microseconds, or the document dump.
#include "kiv_markdown/plusparse/block_parser.h"
#include "kiv_markdown/plusparse/definitions.h"
#include "kiv_markdown/tests/pathological.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <alloca.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace tovik::markdown;

namespace {

// A text copied into pages of its own, at a chosen offset from their start. This machine runs the
// same parse at about half speed or full speed depending on where the text lies relative to the
// stack (a 16-byte shift of either flips it, in the definitions' scan as much as in the parser),
// and a 10 KB text lies in the heap where a 1 MB one gets pages of its own. Every size is parsed
// at the same offsets, one a round, so that the rows compare sizes, not placements.
class PlacedText {
  public:
    PlacedText() = default;
    explicit PlacedText(QString text)
        : _text(std::move(text)),
          _storage(static_cast<char16_t*>(std::aligned_alloc(
              4096, (std::size_t(_text.size()) * sizeof(char16_t) + 2 * 4096) / 4096 * 4096))) {}
    QStringView at(std::size_t offset) {
        char16_t* start = _storage.get() + offset / sizeof(char16_t);
        std::memcpy(start, _text.utf16(), std::size_t(_text.size()) * sizeof(char16_t));
        return QStringView(start, _text.size());
    }
    qsizetype size() const { return _text.size(); }

  private:
    struct Free {
        void operator()(char16_t* p) const { std::free(p); }
    };
    QString _text;
    std::unique_ptr<char16_t[], Free> _storage;
};

// The time of `times` parses of a text, `stackShift` bytes lower on the stack than the caller:
// the stack's placement swings the speed as the text's does, so the rounds move both.
[[gnu::noinline]] qint64 timedTurn(QStringView text, int times, std::size_t stackShift) {
    volatile char* shift = static_cast<char*>(alloca(stackShift + 1));
    shift[0] = 0;
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < times; ++k) (void)parseDocument(text, MarkdownDefinitions::collect(text));
    return t.nsecsElapsed();
}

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
    constexpr int kSizes[] = {10 * 1024, 100 * 1024, 1024 * 1024};
    constexpr int kRounds = 8;
    for (const auto& input : tovik::markdown::test::pathologicalInputs()) {
        std::printf("%-26s", input.name);
        // The sizes take turns, round after round, and each keeps its best: a machine whose speed
        // swings (a shared host, a busy cache) then meets every size in its fast and slow moments
        // alike, where timing one size after the other compared one moment with another. Each
        // turn parses a smaller text as often as it fits the largest, so that a turn lasts about
        // as long at every size.
        PlacedText texts[3];
        qint64 best[3] = {INT64_MAX, INT64_MAX, INT64_MAX};
        for (int s = 0; s < 3; ++s) texts[s] = PlacedText(input.make(kSizes[s]));
        for (int r = 0; r < kRounds; ++r) {
            for (int s = 0; s < 3; ++s) {
                const int times = kSizes[2] / kSizes[s];
                const qint64 ns = timedTurn(texts[s].at(std::size_t(r) * 16), times, std::size_t(r) * 16);
                best[s] = std::min(best[s], ns / times);
            }
        }
        double perUnit[3];
        for (int s = 0; s < 3; ++s) {
            perUnit[s] = double(best[s]) / double(texts[s].size());
            std::printf(" %12.2f", perUnit[s]);
        }
        const double first = perUnit[0], last = perUnit[2];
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
