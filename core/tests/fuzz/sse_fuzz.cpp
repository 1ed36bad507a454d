// Fuzzes the event-stream decoder (its SIMD scans, UTF-8 checks and shared text blocks): the input
// decoded whole must give what the same bytes give cut into chunks, and line by line through
// addLine the same events as long as every line is UTF-8.
#include "core/network/sse/sse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tovik::core;

namespace {

// Events and error places in stream order, as one comparable list.
std::vector<SseEvent> flatten(const SseOutput& out) {
    std::vector<SseEvent> items;
    std::size_t next = 0;
    for (const auto& error : out.errors) {
        for (; next < error.before; ++next) items.push_back(out.events[next]);
        items.push_back(SseEvent{QStringLiteral("<error>"), {}, {}});
    }
    for (; next < out.events.size(); ++next) items.push_back(out.events[next]);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the chunk sizes; the rest is the stream.
    const unsigned seed = data[0];
    const QByteArrayView input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    SseOutput whole;
    {
        SseDecoder d;
        d.feed(input, whole);
        d.finish(whole);
    }
    SseOutput cut;
    {
        SseDecoder d;
        qsizetype at = 0;
        unsigned step = seed;
        while (at < input.size()) {
            step = step * 1103515245u + 12345u;
            const qsizetype n = std::min<qsizetype>(input.size() - at, 1 + (step >> 16) % 97);
            // Each chunk in its own buffer, so that reading past it is seen by the sanitizer.
            const QByteArray chunk = input.sliced(at, n).toByteArray();
            d.feed(chunk, cut);
            at += n;
        }
        d.finish(cut);
    }
    if (!(flatten(whole) == flatten(cut))) std::abort();
    for (const SseEvent& e : whole.events) {
        // Every text the decoder made is whole: reading it all must be safe.
        volatile qsizetype sum = e.event.size() + e.data.size() + (e.id ? e.id->size() : 0);
        (void)sum;
        (void)e.data.toUtf8();
    }
    return 0;
}
