// sse_decode FILE [--dump] [--chunk BYTES] [--repeat N]: decodes an event stream file with the
// application's decoder, fed in chunks (16 KiB by default) the way a network reply arrives.
// With --dump it prints one JSON line per event ({"event":..,"data":..,"id":..}, escaped as
// JavaScript's JSON.stringify does, for comparison with the peer); otherwise the best
// throughput of N runs in MB/s (decoding only; the file is read into memory first).
#include "core/network/sse/sse.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using tovik::core::SseDecoder;
using tovik::core::SseEvent;
using tovik::core::SseOutput;

namespace {

// Appends the text as a quoted JSON string. It walks the UTF-8 bytes, not the characters: the
// bytes of a multi-byte character are all 0x80 or above, match no case and are copied unchanged,
// so non-ASCII text comes out as plain UTF-8.
void appendJsonString(std::string& out, const QString& text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char c : text.toStdString()) {
        // char may be signed, and then a UTF-8 byte of 0x80 or above would be negative and pass
        // the < 0x20 test below; the unsigned value prevents that and is also a valid index into
        // hex.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 15];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void dumpEvent(const SseEvent& e) {
    std::string line = "{\"event\":";
    appendJsonString(line, e.event);
    line += ",\"data\":";
    appendJsonString(line, e.data);
    line += ",\"id\":";
    // An absent id is printed as null and an empty one as "", so the comparison can tell them
    // apart.
    if (e.id)
        appendJsonString(line, *e.id);
    else
        line += "null";
    line += "}\n";
    // The line is built first and written with its length in one call, so its content is never
    // read as a format string.
    std::fwrite(line.data(), 1, line.size(), stdout);
}

// What one pass found. failed is set once a chunk reports an error and stays set for the rest of
// the pass.
struct Totals {
    qint64 events = 0;
    qint64 dataChars = 0;
    bool failed = false;
};

// One pass over the bytes; `each` sees every event.
template <typename Each>
Totals decode(QByteArrayView bytes, qsizetype chunk, Each each) {
    // One decoder serves the whole pass, because chunk boundaries fall anywhere and an event may
    // begin in one chunk and end in a later one. A new pass gets a new decoder and inherits
    // nothing.
    SseDecoder decoder;
    SseOutput out;
    Totals t;
    // Handles what the decoder has put out so far and then empties it, so an event is counted and
    // passed on once. It has to run after every feed and once more after finish.
    auto take = [&] {
        if (!out.errors.empty()) t.failed = true;
        for (const auto& e : out.events) {
            ++t.events;
            t.dataChars += e.data.size();
            each(e);
        }
        out.clear();
    };
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        // The last chunk is cut to what is left, since sliced() must stay within the bytes: 40,000
        // bytes in 16 KiB chunks are fed as 16384, 16384 and 7232.
        decoder.feed(bytes.sliced(at, std::min(chunk, bytes.size() - at)), out);
        take();
    }
    // Tells the decoder that the input has ended; the take() after it picks up whatever this last
    // step puts out.
    decoder.finish(out);
    take();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: sse_decode FILE [--dump] [--chunk BYTES] [--repeat N]\n");
        return 2;
    }
    bool dump = false;
    qsizetype chunk = 16 * 1024;
    int repeat = 1;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0) dump = true;
        // At least 1, since a chunk of 0 would keep the loop in decode() from advancing. The ++i
        // steps over the value so it is not read as an option.
        if (std::strcmp(argv[i], "--chunk") == 0 && i + 1 < argc) chunk = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "sse_decode: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = f.readAll();
    if (dump) {
        const Totals t = decode(bytes, chunk, dumpEvent);
        return t.failed ? 1 : 0;
    }
    // Starts at the largest value so the first run replaces it; repeat is at least 1, so that run
    // takes place.
    qint64 best = INT64_MAX;
    Totals t;
    for (int r = 0; r < repeat; ++r) {
        QElapsedTimer timer;
        timer.start();
        // The callback does nothing, so printing and escaping stay out of the time. The totals of
        // the last run stand for all, as each decodes the same bytes.
        t = decode(bytes, chunk, [](const SseEvent&) {});
        best = std::min(best, timer.nsecsElapsed());
    }
    // Bytes to megabytes over nanoseconds to seconds: 50,000,000 bytes in 250,000,000 ns give 50 /
    // 0.25 = 200 MB/s.
    const double mbs = double(bytes.size()) / 1e6 / (double(best) / 1e9);
    std::printf("%.1f MB/s  (%lld events, %lld data chars, %lld bytes, best of %d)\n", mbs,
                static_cast<long long>(t.events), static_cast<long long>(t.dataChars),
                static_cast<long long>(bytes.size()), repeat);
    return t.failed ? 1 : 0;
}
