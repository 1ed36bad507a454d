// Replays a recorded answer stream (server-sent events: sources, 2,000 "message" chunks holding
// 5,000 words, keywords, the end events) through the answer stream assembler, and the same at ten
// times the length. The peer in the same run is the assembler's message step done the old way:
// the whole accumulated text cleaned again on every event.
#include "core/network/sse/sse.h"
#include "features/answer/data/answer_stream_assembler.h"
#include "features/answer/data/html_cleaner.h"
#include "platform/json/json.h"
#include "testing/helpers/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tovik;
using namespace tovik::answer;

namespace {

// The wire text of an answer of `words` words in `events` message events.
QByteArray recording(int words, int events) {
    // The index below is taken modulo 20, so this table must hold at least 20 entries; a shorter
    // one would be read past its end.
    static const char* const vocabulary[] = {"the",   "answer", "streams", "word",  "by",   "word,", "with",
                                             "links", "to",     "sources", "and",   "some", "code.", "Then",
                                             "it",    "ends",   "cleanly", "after", "a",    "while"};
    QByteArray out;
    out += "event: sourceLinks\ndata: <div class=\"scard\" href=\"https://example.org/a\"></div>\n\n";
    int written = 0;
    for (int e = 0; e < events; ++e) {
        // A running total instead of a fixed share per event, so rounding never loses words: 5,000
        // words in 2,000 events end at 2, 5, 7, 10 and so on, and the last event lands exactly on
        // `words`. The 64-bit product keeps larger sizes from overflowing.
        const int upTo = int((qint64(e) + 1) * words / events);
        QString chunk;
        if (e == 0) chunk += QStringLiteral("<p>");
        for (; written < upTo; ++written) {
            chunk += QString::fromLatin1(vocabulary[written % 20]) + u' ';
            // After every 60th word the paragraph changes. The doubled backslashes put a literal
            // backslash before the n and the quotes, and the JSON encoding below escapes them once
            // more, so they are still in the text after the chunk is parsed.
            if (written % 60 == 59) chunk += QStringLiteral("</p>\\n<p>\\\"quoted\\\" ");
        }
        if (e == events - 1) chunk += QStringLiteral("</p>");
        // JSON encoding keeps the chunk on a single data line, and the empty line after it ends
        // the event.
        out += "event: message\ndata: " + json::dumpUtf8(Json(json::toStdString(chunk))) + "\n\n";
    }
    // These last three events are the completion; main cuts exactly three from the end to time the
    // streaming alone, so the two must change together.
    out += "event: keywords\ndata: [{\"keyword\":\"sources\",\"url\":\"https://k/__KEYWORD__\"}]\n\n";
    out += "event: message_complete\ndata: done\n\n";
    out += "event: end\ndata: end\n\n";
    return out;
}

std::vector<core::SseEvent> decode(const QByteArray& bytes) {
    core::SseDecoder decoder;
    core::SseOutput out;
    decoder.feed(bytes, out);
    decoder.finish(out);
    return std::move(out.events);
}

// The coroutine keeps only the pointer, so the vector must outlive the task; main waits for the
// task to finish before the vector goes away.
QCoro::Task<qsizetype> assemble(const std::vector<core::SseEvent>* events) {
    AnswerStreamAssembler assembler;
    qsizetype out = 0;
    for (const core::SseEvent& e : *events) {
        auto adding = assembler.add(e);
        const QList<AnswerStreamEvent> produced = co_await adding;
        out += produced.size();
    }
    co_return out;
}

// The peer: every message re-cleans the whole buffer.
qsizetype assembleNaively(const std::vector<core::SseEvent>& events) {
    QString buffer;
    qsizetype total = 0;
    for (const core::SseEvent& e : events) {
        // Sources and completion events are skipped, so the peer's time holds no completion work.
        if (e.event != QLatin1String("message")) continue;
        const std::optional<Json> v = json::parse(e.data);
        // Data that is not a JSON string is appended as it came.
        buffer += v && v->is_string() ? json::toQString(v->get_ref<const std::string&>()) : e.data;
        // Event k cleans all k chunks so far, so ten times the events means roughly a hundred
        // times the text cleaned.
        total += HtmlCleaner::clean(buffer, HtmlCleaner::Text::streamedAnswer).size();
    }
    return total;
}

// Returns the quickest round in milliseconds, which drops rounds slowed by other load; with no
// rounds it returns the starting 1e300.
template <typename F>
double bestMs(F run, int rounds) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Decoding happens here, before any clock starts, so neither side's time includes it.
    const auto small = decode(recording(5000, 2000));
    const auto large = decode(recording(50000, 20000));
    auto ours = [](const std::vector<core::SseEvent>& events) {
        return bestMs([&] { test::runSync(assemble(&events), std::chrono::minutes(10)); }, 5);
    };
    auto peer = [](const std::vector<core::SseEvent>& events) {
        return bestMs([&] { assembleNaively(events); }, 3);
    };
    const double ours1 = ours(small), ours10 = ours(large);
    // The streaming part alone: the same streams without the completion (keywords, complete, end).
    const std::vector<core::SseEvent> smallStream(small.begin(), small.end() - 3);
    const std::vector<core::SseEvent> largeStream(large.begin(), large.end() - 3);
    const double stream1 = ours(smallStream), stream10 = ours(largeStream);
    const double peer1 = peer(small), peer10 = peer(large);
    std::printf("answer_assemble  events %zu -> %zu (words 5000 -> 50000)\n", small.size(), large.size());
    std::printf("  assembler      %9.2f ms -> %9.2f ms   growth %.1fx\n", ours1, ours10, ours10 / ours1);
    std::printf(
        "  of which streaming %9.2f ms -> %9.2f ms   growth %.1fx (the rest is the one-time completion)\n",
        stream1, stream10, stream10 / stream1);
    std::printf("  re-clean peer  %9.2f ms -> %9.2f ms   growth %.1fx\n", peer1, peer10, peer10 / peer1);
    std::printf("  at 10x length the assembler is %.1fx faster than the peer\n", peer10 / ours10);
    // The limit leaves room for noise above the ideal 10: 20 ms growing to 250 ms is 12.5 and
    // passes, while quadratic growth would be near 100. The peer's times do not affect the exit
    // code.
    const bool linear = ours10 / ours1 <= 13.0;
    std::printf("  linear growth (10x events, at most about 10x time): %s\n", linear ? "yes" : "NO");
    return linear ? 0 : 1;
}
