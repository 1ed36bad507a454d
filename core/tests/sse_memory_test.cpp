#include "core/network/sse/sse.h"
#include "testing/helpers/sanitized.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <deque>

#ifdef TOVIK_TEST_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace tovik::core;

namespace {

// Heap bytes the process holds right now: every arena and the separately mapped large blocks.
// Exact for what is allocated (freed or fragmented memory does not count), unlike the RSS.
qint64 heapInUse() {
#ifdef TOVIK_TEST_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#endif
}

std::string describe(const SseEvent& e) {
    return QStringLiteral("{%1|%2|%3}").arg(e.event, e.data, e.id.value_or("<none>")).toStdString();
}

// An endless answer-like event stream, cut into chunks of changing sizes so that line ends,
// "\r\n" pairs and multi-byte characters fall on chunk boundaries; it remembers the events it
// wrote until the decoder has given them back.
class StreamSource {
  public:
    QByteArrayView next() {
        static constexpr qsizetype sizes[] = {16384, 16381, 4093, 1, 2, 3, 9973, 65521};
        const qsizetype want = sizes[_cut++ % std::size(sizes)];
        _pending.remove(0, _sent);
        while (_pending.size() < want) writeEvent();
        _sent = want;
        return QByteArrayView(_pending).first(want);
    }

    // What is left of the events written so far.
    QByteArray rest() {
        QByteArray text = _pending.sliced(_sent);
        _pending = QByteArray();
        _sent = 0;
        return text;
    }

    // The rest, then one event of `lines` data lines, each `bytes` long.
    QByteArray bigEvent(int lines, qsizetype bytes) {
        QByteArray text = rest();
        const QByteArray line(bytes, 'x');
        text.append("event: big\n");
        QByteArray data;
        for (int i = 0; i < lines; ++i) {
            text.append("data: ").append(line).append("\n");
            data.append(i ? "\n" : "").append(line);
        }
        text.append("\n");
        _expected.push_back(SseEvent{"big", QString::fromLatin1(data), _id});
        return text;
    }

    std::deque<SseEvent> _expected;

  private:
    void writeEvent() {
        const qint64 n = ++_serial;
        const char* end = n % 10 == 0 ? "\r\n" : n % 37 == 0 ? "\r" : "\n";
        QByteArray text;
        if (n % 50 == 0) text.append(": keep-alive").append(end);
        if (n % 3 == 0) {
            _id = QString::number(n);
            text.append("id: ").append(QByteArray::number(n)).append(end);
        }
        SseEvent e{n % 4 == 0 ? QString() : QStringLiteral("text"), {}, _id};
        if (!e.event.isEmpty()) text.append("event: text").append(end);
        const QByteArray delta =
            "{\"delta\":\"caf\xC3\xA9 \xF0\x9F\x99\x82 \xE6\x95\xB0 " + QByteArray::number(n) + "\"}";
        text.append("data: ").append(delta).append(end);
        e.data = QString::fromUtf8(delta);
        if (n % 5 == 0) {
            text.append("data:second line").append(end);
            e.data += QStringLiteral("\nsecond line");
        }
        text.append(end);
        _pending.append(text);
        _expected.push_back(std::move(e));
    }

    QByteArray _pending;
    qsizetype _sent = 0;
    unsigned _cut = 0;
    qint64 _serial = 0;
    std::optional<QString> _id;
};

}  // namespace

// 100 MB of events: what the decoder keeps between chunks stays at one line and one event,
// also after an event of several megabytes has passed through.
TEST(SseDecoderMemory, StaysBoundedOverAHundredMegabytes) {
    {  // the measure sees a held block (so a bound below is not met by measuring nothing)
        const qint64 before = heapInUse();
        QByteArray held(4 << 20, 'h');
        EXPECT_GE(heapInUse() - before, 4 << 20);
    }
    SseDecoder decoder;
    StreamSource source;
    SseOutput out;
    out.events.reserve(4096);
    qint64 fed = 0;
    qint64 events = 0;
    auto take = [&] {
        ASSERT_TRUE(out.errors.empty());
        for (const auto& e : out.events) {
            ASSERT_FALSE(source._expected.empty());
            ASSERT_TRUE(e == source._expected.front())
                << "event " << events << ": " << describe(e) << " instead of "
                << describe(source._expected.front());
            source._expected.pop_front();
            ++events;
        }
        out.clear();
    };
    auto feedUpTo = [&](qint64 total, qint64& peak, qint64 baseline) {
        while (fed < total) {
            const QByteArrayView chunk = source.next();
            fed += chunk.size();
            decoder.feed(chunk, out);
            take();
            if (::testing::Test::HasFatalFailure()) return;
            peak = std::max(peak, heapInUse() - baseline);
        }
    };

    qint64 ignored = 0;
    feedUpTo(1 << 20, ignored, 0);  // warm-up: the decoder's and the source's buffers reach their size
    const qint64 baseline = heapInUse();
    qint64 peak = 0;
    feedUpTo(50'000'000, peak, baseline);
    if (HasFatalFailure()) return;
    {
        const QByteArray big = source.bigEvent(7, SseDecoder::kMaxLineBytes - 6);  // near both caps
        fed += big.size();
        for (qsizetype at = 0; at < big.size(); at += 16384) {
            decoder.feed(QByteArrayView(big).sliced(at, std::min<qsizetype>(16384, big.size() - at)), out);
            take();
        }
        if (HasFatalFailure()) return;
    }
    feedUpTo(100'000'000, peak, baseline);
    if (HasFatalFailure()) return;
    decoder.feed(source.rest(), out);
    take();
    decoder.finish(out);
    take();
    EXPECT_TRUE(source._expected.empty());

    EXPECT_GT(events, 500'000);
    RecordProperty("heap_growth_bytes", std::to_string(peak));
    EXPECT_LT(peak, 1 << 20) << "heap grew by " << peak << " bytes over " << fed << " bytes of events";
}
