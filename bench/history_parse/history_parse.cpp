// history_parse --write FILE N: writes the stand-in's older-history menu markup with N entries.
// history_parse FILE [--repeat R]: reads that markup the way the history does (escapes, the
// bounded gumbo parse, the menu walk) and prints the best time of R parses in microseconds and
// the number of conversations found.
#include "features/chat_history/data/models/chat_item.h"
#include "platform/json/json.h"  // the stand-in routes header takes a Json by default
#include "testing/backend/services/default_routes.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace tovik;

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--write") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly)) return 2;
        out.write(backend::olderHistoryMenuHtml(std::atoi(argv[3])).toUtf8());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_parse FILE [--repeat R] | --write FILE N\n");
        return 2;
    }
    // glibc hands the tens of megabytes of a large parse back to the kernel after each one, so
    // every repeat would pay fresh page faults; that is the allocator's policy, not the parser's
    // growth, so it keeps what it has (as bench/md_parse does).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    int repeat = 5;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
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
