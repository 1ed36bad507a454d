// history_parse --write FILE N: writes the stand-in's older-history menu markup with N entries.
// history_parse FILE [--repeat R]: reads that markup the way the history does (escapes, the
// bounded gumbo parse, the menu walk) and prints the best time of R parses in microseconds and
// the number of conversations found.
// history_parse --growth SMALL LARGE [--pairs P]: P pairs of samples taken one right after the
// other, each the mean time of parses in a row (ten of SMALL, one of LARGE), and prints the
// median of the pairs' ratios (LARGE over SMALL), the best microseconds of each and the number
// of conversations found in each.
#include "features/chat_history/data/models/chat_item.h"
#include "platform/json/json.h"  // the stand-in routes header takes a Json by default
#include "testing/backend/services/default_routes.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tovik;

namespace {

QString readText(const char* path) {
    QFile in(QString::fromLocal8Bit(path));
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// The mean microseconds of `count` parses in a row; `found` the conversations of the last.
double sample(const QString& html, int count, qsizetype& found) {
    QElapsedTimer t;
    t.start();
    chat_history::LabelledChats chats;
    for (int i = 0; i < count; ++i) chats = chat_history::parseOlderHistoryHtml(html);
    const double us = double(t.nsecsElapsed()) / 1000.0 / count;
    found = 0;
    for (const auto& [label, items] : chats) found += items.size();
    return us;
}

// A shared machine's load comes and goes over seconds, and a large parse's tens of megabytes
// meet it in the shared cache: sizes timed apart (the best of each) read the load of different
// moments as growth. Here both samples of a pair meet the same moment, and a pair lasts about as
// long for each size (ten small parses against one large), so neither is likelier to fall in a
// quiet gap; the median pair decides.
int growth(const char* smallPath, const char* largePath, int pairs) {
    const QString small = readText(smallPath), large = readText(largePath);
    if (small.isEmpty() || large.isEmpty()) return 2;
    qsizetype foundSmall = 0, foundLarge = 0;
    sample(small, 1, foundSmall);  // the first parse pays the heap's first page faults
    sample(large, 1, foundLarge);
    std::vector<double> ratios;
    double bestSmall = 1e300, bestLarge = 1e300;
    for (int i = 0; i < pairs; ++i) {
        const double a = sample(small, 10, foundSmall);
        const double b = sample(large, 1, foundLarge);
        bestSmall = std::min(bestSmall, a);
        bestLarge = std::min(bestLarge, b);
        ratios.push_back(b / a);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.size() % 2 ? ratios[ratios.size() / 2]
                                            : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("%.3f %lld %lld %lld %lld\n", median, static_cast<long long>(bestSmall),
                static_cast<long long>(bestLarge), static_cast<long long>(foundSmall),
                static_cast<long long>(foundLarge));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--write") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly)) return 2;
        out.write(backend::olderHistoryMenuHtml(std::atoi(argv[3])).toUtf8());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: history_parse FILE [--repeat R] | --growth SMALL LARGE [--pairs P] | --write FILE N\n");
        return 2;
    }
    // glibc hands the tens of megabytes of a large parse back to the kernel after each one, so
    // every repeat would pay fresh page faults; that is the allocator's policy, not the parser's
    // growth, so it keeps what it has (as bench/md_parse does).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    int repeat = 5, pairs = 15;
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (std::strcmp(argv[1], "--growth") == 0) return argc >= 4 ? growth(argv[2], argv[3], pairs) : 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) return 2;
    const QString html = QString::fromUtf8(in.readAll());
    qint64 best = -1;
    qsizetype found = 0;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer t;
        t.start();
        const chat_history::LabelledChats chats = chat_history::parseOlderHistoryHtml(html);
        const qint64 us = t.nsecsElapsed() / 1000;
        found = 0;
        for (const auto& [label, items] : chats) found += items.size();
        if (best < 0 || us < best) best = us;
    }
    std::printf("%lld %lld\n", static_cast<long long>(best), static_cast<long long>(found));
    return 0;
}
