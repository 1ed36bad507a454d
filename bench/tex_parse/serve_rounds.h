// The benches' side of the interleaved rounds (rounds.py): the process stays up, warm, and times a
// round each time it is asked, so that our rounds and the peer's can alternate within one run.
#pragma once

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace tovik::bench {

// Reads a number of passes per line of stdin; for each, runs that many passes and prints the mean
// microseconds per formula (count formulas a pass). Ends at the end of stdin.
template <typename Pass>
int serveRounds(Pass&& pass, long long count) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const long passes = std::strtol(line, nullptr, 10);
        if (passes <= 0) continue;
        QElapsedTimer t;
        t.start();
        for (long r = 0; r < passes; ++r) pass();
        std::printf("%.4f\n", double(t.nsecsElapsed()) / 1e3 / double(passes) / double(count));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace tovik::bench
