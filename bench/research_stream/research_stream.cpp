// research_stream FILE --decode [--repeat N]: the run's event stream decoded in 16 KiB chunks and
// every event mapped to a run event (its JSON read); prints the best throughput in MB/s.
// research_stream FILE --fold [--repeat N]: decoded, mapped, folded into the live answer and
// flushed into a thread state as the thread does, events arriving 4 ms apart on a simulated clock
// with a flush at most every 80 ms and at once on run_done; prints the time of each tenth of the
// events (the best of N rounds per tenth) and the ratio of the last tenth to the first.
#include "core/network/sse/sse.h"
#include "features/razaravev/data/models/razaravev_run_event_mapper.h"
#include "features/razaravev/domain/entities/razaravev_live_answer.h"
#include "features/razaravev/presentation/chat/cubit/razaravev_thread_state.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

using namespace tovik;
using namespace tovik::razaravev;

namespace {

constexpr qsizetype kChunk = 16 * 1024;
constexpr qint64 kEventGapMs = 4;
constexpr qint64 kFlushMs = 80;

// Feeds the bytes in chunks and hands every event to `each`.
template <typename Each>
qint64 decode(const QByteArray& bytes, Each each) {
    core::SseDecoder decoder;
    core::SseOutput out;
    qint64 n = 0;
    auto take = [&] {
        for (const auto& e : out.events) {
            each(e);
            ++n;
        }
        out.clear();
    };
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        decoder.feed(QByteArrayView(bytes).sliced(at, std::min(kChunk, bytes.size() - at)), out);
        take();
    }
    decoder.finish(out);
    take();
    return n;
}

// The thread's flush: the live answer written into the last message of the state.
void flush(RAzaravevThreadState& state, const RAzaravevLiveAnswer& live) {
    RAzaravevThreadState s = state;
    s.isStreaming = !live.done();
    s.sources = live.sources();  // the thread adds a reopened chat's earlier sources; none here
    s.artefacts = live.artefacts();
    s.messages.last() = RAzaravevChatMessage::answer(live);
    state = std::move(s);
}

struct FoldRound {
    std::array<qint64, 10> tenths{};
    qint64 events = 0, flushes = 0, htmlChars = 0, sources = 0;
};

FoldRound fold(const QByteArray& bytes, qint64 total) {
    FoldRound r;
    RAzaravevThreadState state;
    state.messages = {RAzaravevChatMessage::user(QStringLiteral("bench")), RAzaravevChatMessage{}};
    RAzaravevLiveAnswer live;
    bool pending = false;
    qint64 clock = 0, flushAt = 0;
    qint64 index = 0;
    int tenth = 0;
    QElapsedTimer timer;
    timer.start();
    qint64 tenthStart = 0;
    decode(bytes, [&](const core::SseEvent& sse) {
        clock += kEventGapMs;
        if (pending && clock >= flushAt) {
            flush(state, live);
            ++r.flushes;
            pending = false;
        }
        if (auto event = RAzaravevRunEventMapper::fromSse(sse)) {
            const RAzaravevLiveAnswer next = live.apply(*event);
            if (!next.isSameAs(live)) {
                live = next;
                if (live.done()) {
                    flush(state, live);
                    ++r.flushes;
                    pending = false;
                } else if (!pending) {
                    pending = true;
                    flushAt = clock + kFlushMs;
                }
            }
        }
        ++index;
        if (tenth < 10 && index == (tenth + 1) * total / 10) {
            const qint64 now = timer.nsecsElapsed();
            r.tenths[size_t(tenth)] = now - tenthStart;
            tenthStart = now;
            ++tenth;
        }
    });
    r.events = index;
    r.htmlChars = state.messages.last().html.size();
    r.sources = state.sources.size();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: research_stream FILE --decode|--fold [--repeat N]\n");
        return 2;
    }
    const bool foldMode = std::strcmp(argv[2], "--fold") == 0;
    int repeat = 1;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "research_stream: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = f.readAll();

    if (!foldMode) {
        qint64 best = INT64_MAX, events = 0, ignored = 0;
        for (int r = 0; r < repeat; ++r) {
            ignored = 0;
            QElapsedTimer timer;
            timer.start();
            events = decode(bytes, [&](const core::SseEvent& e) {
                const auto event = RAzaravevRunEventMapper::fromSse(e);
                if (!event || std::holds_alternative<RAzaravevRunEventIgnored>(*event)) ++ignored;
            });
            best = std::min(best, timer.nsecsElapsed());
        }
        std::printf("%.1f MB/s  (%lld events, %lld not read, %lld bytes, best of %d)\n",
                    double(bytes.size()) / 1e6 / (double(best) / 1e9), static_cast<long long>(events),
                    static_cast<long long>(ignored), static_cast<long long>(bytes.size()), repeat);
        return ignored == 0 ? 0 : 1;
    }

    const qint64 total = decode(bytes, [](const core::SseEvent&) {});
    FoldRound best;
    best.tenths.fill(INT64_MAX);
    for (int r = 0; r < repeat; ++r) {
        const FoldRound round = fold(bytes, total);
        for (size_t i = 0; i < 10; ++i) best.tenths[i] = std::min(best.tenths[i], round.tenths[i]);
        best.events = round.events;
        best.flushes = round.flushes;
        best.htmlChars = round.htmlChars;
        best.sources = round.sources;
    }
    std::printf("tenths (us):");
    for (qint64 t : best.tenths) std::printf(" %lld", static_cast<long long>(t / 1000));
    std::printf("\n%lld events, %lld flushes, %lld HTML chars, %lld sources at the end\n",
                static_cast<long long>(best.events), static_cast<long long>(best.flushes),
                static_cast<long long>(best.htmlChars), static_cast<long long>(best.sources));
    std::printf("last/first %.2f\n", double(best.tenths[9]) / double(best.tenths[0]));
    return 0;
}
