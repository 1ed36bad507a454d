/*
 * Feeds literal byte streams to an SseDecoder and compares what lands in SseOutput with expected
 * lists. A decoder takes its chunks through feed and then one finish, which also gives out the
 * event still pending. Most tests drive the decoder directly, whole or cut into pieces, while two
 * go through sseEvents over a StreamController, where events, errors and the end arrive as
 * callbacks. Events and errors sit in separate lists in the output, so tests that care about their
 * order merge them first.
 */
#include "core/network/sse/sse.h"
#include "core/tests/core_test_support.h"
#include "platform/async/stream_controller.h"

#include <thread>

using namespace tovik;
using namespace tovik::core;

namespace tovik::core {
void PrintTo(const SseEvent& e, std::ostream* os) {
    *os << "{event=" << e.event.toStdString() << " data=" << e.data.toStdString()
        << " id=" << (e.id ? e.id->toStdString() : std::string("<none>")) << "}";
}
}  // namespace tovik::core

namespace {

// For input that should decode without errors. The check is a non-fatal one, so the events still
// come back for the caller to compare.
std::vector<SseEvent> decodeWhole(const QByteArray& bytes) {
    SseDecoder d;
    SseOutput out;
    d.feed(bytes, out);
    d.finish(out);
    EXPECT_TRUE(out.errors.empty());
    return out.events;
}

// Leaving out the id means that no id line has come yet in the stream; an id that was set to
// nothing is written as QString("").
SseEvent ev(QString name, QString data, std::optional<QString> id = std::nullopt) {
    return SseEvent{std::move(name), std::move(data), std::move(id)};
}

// What the decoder gave, in stream order: an event as its name and data ("name|data"), an error
// as "<error>".
std::vector<QString> inOrder(const SseOutput& out) {
    std::vector<QString> items;
    std::size_t next = 0;
    // `next` lives outside the lambda, so an event is listed once however many errors follow. An
    // error's `before` is the number of events ahead of it: with events a and b and one error
    // whose `before` is 1, the result is a, the error, b.
    auto eventsUpTo = [&](std::size_t end) {
        for (; next < end; ++next)
            items.push_back(out.events[next].event + QLatin1Char('|') + out.events[next].data);
    };
    for (const auto& error : out.errors) {
        eventsUpTo(error.before);
        items.push_back("<error>");
    }
    // The events behind the last error, or all of them when there was none.
    eventsUpTo(out.events.size());
    return items;
}

// The input fed in three pieces, cut at `cut` and `cut2`.
SseOutput decodeCut(QByteArrayView input, qsizetype cut, qsizetype cut2) {
    // Needs 0 <= cut <= cut2 <= size. Equal cuts make the middle piece empty, so feeding nothing
    // has to be harmless too.
    SseDecoder d;
    SseOutput out;
    d.feed(input.first(cut), out);
    d.feed(input.sliced(cut, cut2 - cut), out);
    d.feed(input.sliced(cut2), out);
    d.finish(out);
    return out;
}

}  // namespace

TEST(SseDecoder, LineRules) {
    // One space after the colon belongs to the syntax and the rest to the value, so "data:  x"
    // gives " x". An event name is trimmed at both ends while an id keeps its spaces. In the
    // byte-order mark case the literal is split in two because a hex escape would otherwise take
    // the "da" of "data" as more digits.
    const struct {
        const char* name;
        QByteArray input;
        std::vector<SseEvent> events;
    } cases[] = {
        {"two data lines", "data: a\ndata: b\n\n", {ev("", "a\nb")}},
        {"named without data", "event: done\n\n", {ev("done", "")}},
        {"no space after colon", "data:whole\n\n", {ev("", "whole")}},
        {"two spaces keep one", "data:  x\n\n", {ev("", " x")}},
        {"event trimmed, id untrimmed",
         "event:  spaced  \nid:  7 \ndata: d\n\n",
         {ev("spaced", "d", QString(" 7 "))}},
        {"comment and retry emit nothing", ": hi\nretry: 100\n\n", {}},
        {"id sticks until replaced",
         "id: 5\ndata: a\n\ndata: b\n\nid: 6\ndata: c\n\n",
         {ev("", "a", QString("5")), ev("", "b", QString("5")), ev("", "c", QString("6"))}},
        {"bare data field", "data\n\n", {ev("", "")}},
        {"pending event at the end", "data: tail", {ev("", "tail")}},
        {"two empty lines, one event", "data: x\n\n\n", {ev("", "x")}},
        {"field names are exact", "Data: x\nEVENT: y\n\n", {}},
        {"CRLF and lone CR", "data: a\r\ndata: b\rdata: c\r\n\r\n", {ev("", "a\nb\nc")}},
        {"leading byte-order mark dropped once",
         "\xEF\xBB\xBF"
         "data: \xEF\xBB\xBFx\n\n",
         {ev("", QStringLiteral(u"\uFEFFx"))}},
        {"later event line replaces", "event: a\nevent: b\ndata: 1\n\n", {ev("b", "1")}},
        {"multi-byte text", "data: \xC3\xA9\xF0\x9F\x99\x82\n\n", {ev("", QString::fromUtf8("é🙂"))}},
    };
    // A non-fatal check, so one broken rule does not hide the cases after it.
    for (const auto& c : cases) EXPECT_EQ(decodeWhole(c.input), c.events) << c.name;
}

TEST(SseDecoder, EverySplitPointGivesTheSameEvents) {
    // Holds a byte-order mark, "\r\n" pairs, lone "\r" ends, two- and four-byte characters, and a
    // last line without an end: each is something a cut can tear apart.
    const QByteArray input =
        "\xEF\xBB\xBFid: 1\r\nevent: text\r\ndata: caf\xC3\xA9 \xF0\x9F\x99\x82\r\n\r\n"
        "data: a\rdata: b\r\r: c\ndata:tail";
    const auto whole = decodeWhole(input);
    // The whole decode is the yardstick for the cuts below, so its size is pinned first; otherwise
    // a decoder that gives nothing in both ways would pass.
    ASSERT_EQ(whole.size(), 3u);
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        // The second cut moves in steps of 7 to keep the number of pairs down: a first cut at 3 is
        // paired with 3, 10, 17 and so on. The first cut still visits every byte position,
        // including both ends.
        for (qsizetype cut2 = cut; cut2 <= input.size(); cut2 += 7) {
            const SseOutput out = decodeCut(input, cut, cut2);
            EXPECT_TRUE(out.errors.empty()) << "cuts at " << cut << ", " << cut2;
            EXPECT_EQ(out.events, whole) << "cuts at " << cut << ", " << cut2;
        }
    }
}

// A line with a byte sequence that is not UTF-8 is skipped whole and gives one error, in the
// place of that line among the events; the pending event stays.
TEST(SseDecoder, MalformedLinesGiveOneErrorEachInStreamOrder) {
    // An event is given out only at its empty line, so an error inside an event comes ahead of it:
    // "a", a malformed line and "b" give the error and then "e|a\nb". The last case holds U+D7FF,
    // U+E000, U+10FFFF and U+0800, the valid code points right beside the ranges refused above.
    const struct {
        const char* name;
        QByteArray input;
        std::vector<QString> items;
    } cases[] = {
        {"two malformed lines in one chunk",
         "data: \xC3\x28\ndata: ok\n\ndata: \xFF\n\n",
         {"<error>", "|ok", "<error>"}},
        {"error between the events around it", "data: a\n\n: \xFF\ndata: b\n\n", {"|a", "<error>", "|b"}},
        {"pending event kept, error first",
         "event: e\ndata: a\ndata: \xE2\x82\ndata: b\n\n",
         {"<error>", "e|a\nb"}},
        {"overlong, surrogate, above U+10FFFF, stray continuation",
         "data: \xC0\xAF\ndata: \xED\xA0\x80\ndata: \xF4\x90\x80\x80\ndata: \x80\ndata: ok\n\n",
         {"<error>", "<error>", "<error>", "<error>", "|ok"}},
        {"malformed field name", "d\xFFta: x\ndata: y\n\n", {"<error>", "|y"}},
        {"cut character on the unended last line", "data: a\n\ndata: \xF0\x9F\x99", {"|a", "<error>"}},
        {"valid neighbours of the limits",
         "data: \xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\xE0\xA0\x80\n\n",
         {QString::fromUtf8("|\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\xE0\xA0\x80")}},
    };
    for (const auto& c : cases) {
        SseDecoder d;
        SseOutput out;
        d.feed(c.input, out);
        d.finish(out);
        EXPECT_EQ(inOrder(out), c.items) << c.name;
    }
}

TEST(SseDecoder, MalformedLinesAtEverySplitPoint) {
    const QByteArray input =
        "data: one\r\n\r\ndata: caf\xC3\r\ndata: \xE6\x95\xB0\n\nid: \xED\xBF\xBF\revent: x\r\r"
        "data: \xF0\x9F\x99\x82 \xC3";
    // The bad id line costs only itself, so the event named x still comes, with empty data. The
    // last line holds a whole character and then a cut one without a line end, so it is known to
    // be malformed only at finish, and gives an error and no event.
    const std::vector<QString> expected = {"|one",    "<error>", QString::fromUtf8("|\xE6\x95\xB0"),
                                           "<error>", "x|",      "<error>"};
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        for (qsizetype cut2 = cut; cut2 <= input.size(); cut2 += 5)
            EXPECT_EQ(inOrder(decodeCut(input, cut, cut2)), expected) << "cuts at " << cut << ", " << cut2;
    }
}

// Past a cap the decoder gives one limit error after what came before, and takes nothing more:
// a line held over many chunks, one long line in a chunk, an event of many data lines.
TEST(SseDecoder, CapsEndTheStreamWithOneError) {
    // The cap counts the field name and the space too: a value of exactly this length behind
    // "data: " makes a line six bytes too long.
    const qsizetype line = SseDecoder::kMaxLineBytes;
    const QByteArray longValue(line, 'x');
    // At half the cap, such a line passes the line check alone, so 17 of them can only fail on the
    // size of the whole event.
    const QByteArray dataLine = "data: " + QByteArray(line / 2, 'y') + "\n";
    const struct {
        const char* name;
        std::vector<QByteArray> chunks;
    } cases[] = {
        {"held line over many chunks",
         [&] {
             std::vector<QByteArray> c{"data: a\n\ndata: "};
             // 40 pieces of 1/32 of the cap make 1.25 caps, with no single piece near it, so the
             // held line must be measured across chunks.
             for (int i = 0; i < 40; ++i) c.push_back(QByteArray(line / 32, 'x'));
             // Comes after the failure. It would be a well-formed event, so a decoder that went on
             // would show it as a third item.
             c.push_back("\n\ndata: never\n\n");
             return c;
         }()},
        {"one long line in a chunk", {"data: a\n\n: " + longValue + "\n\ndata: never\n\n"}},
        {"unended line in one chunk", {"data: a\n\ndata: " + longValue, "\n\ndata: never\n\n"}},
        {"event of many lines",
         [&] {
             std::vector<QByteArray> c{"data: a\n\n"};
             for (int i = 0; i < 17; ++i) c.push_back(dataLine);
             c.push_back("\ndata: never\n\n");
             return c;
         }()},
    };
    for (const auto& c : cases) {
        SseDecoder d;
        SseOutput out;
        for (const QByteArray& chunk : c.chunks) d.feed(chunk, out);
        d.finish(out);
        // Fatal, because errors[0] is read below.
        ASSERT_EQ(inOrder(out), (std::vector<QString>{"|a", "<error>"})) << c.name;
        EXPECT_TRUE(d.failed()) << c.name;
        try {
            // The type behind an exception_ptr can only be seen by throwing it again.
            std::rethrow_exception(out.errors[0].error);
        } catch (const SseLimitException&) {
        } catch (...) {
            ADD_FAILURE() << c.name << ": not a limit error";
        }
    }
    // Right at the caps nothing fails.
    SseDecoder d;
    SseOutput out;
    // "data: " is six bytes, so this line is exactly kMaxLineBytes long without its line end.
    d.feed("data: " + QByteArray(line - 6, 'z') + "\n\n", out);
    d.finish(out);
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_TRUE(out.errors.empty());
}

TEST(SseEvents, ALimitErrorEndsTheStreamAndStopsTheBytes) {
    StreamController<QByteArray> bytes;
    bool upstreamCancelled = false;
    bytes.setOnCancel([&] { upstreamCancelled = true; });
    std::vector<SseEvent> events;
    int errors = 0;
    bool done = false;
    auto sub = sseEvents(bytes.stream())
                   .listen([&](SseEvent e) { events.push_back(e); }, [&](std::exception_ptr) { ++errors; },
                           [&] { done = true; });
    // The good event and the overlong line share one chunk, so the event has to be delivered
    // although the same feed fails.
    bytes.add("data: a\n\ndata: " + QByteArray(SseDecoder::kMaxLineBytes + 1, 'x'));
    // The byte source is never closed here, so the end can only come from the limit error.
    QTRY_VERIFY_WITH_TIMEOUT_LOCAL(done);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(upstreamCancelled);
}

// Names are kept for reuse per decoder and in a pool for the whole process, both bounded: many
// names that come back, alike at their ends or in length, spaced or not, some too long to keep,
// from decoders on several threads at once. Every event has its own name whatever was seen before.
TEST(SseDecoder, NamesThatComeBackKeepTheirText) {
    // Mixes the shapes: 77 is divisible by both 7 and 11, so its name is 72 times x, then n77 and
    // an accented letter.
    const auto name = [](int i) {
        QString n = QStringLiteral("n%1").arg(i);
        if (i % 7 == 0) n += QString::fromUtf8("\xC3\xA9");
        if (i % 11 == 0) n = QString(70 + i % 3, u'x') + n;  // longer than the names kept
        return n;
    };
    // Three rounds over the same 700 names, with the spaces moving between rounds. Name 10 has an
    // extra space in front in round 0, none in round 1 and one behind in round 2, and must come
    // out the same each time.
    const auto stream = [&](int first) {
        QByteArray bytes;
        for (int round = 0; round < 3; ++round) {
            for (int i = first; i < first + 700; ++i) {
                bytes += (i + round) % 5 == 0 ? "event:  " : "event: ";
                bytes += name(i).toUtf8() + ((i + round) % 3 == 0 ? " \ndata: d\n\n" : "\ndata: d\n\n");
            }
        }
        return bytes;
    };
    // Sized before the threads start, and each thread assigns only its own element, so no lock is
    // needed.
    std::vector<std::vector<SseEvent>> seen(4);
    std::vector<std::thread> threads;
    // The ranges start 350 apart and are 700 long, so neighbouring threads use half of their names
    // in common at the same time.
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { seen[t] = decodeWhole(stream(t * 350)); });
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(seen[t].size(), 2100u) << "thread " << t;
        for (std::size_t k = 0; k < seen[t].size(); ++k)
            ASSERT_EQ(seen[t][k], ev(name(t * 350 + int(k % 700)), "d")) << "thread " << t << ", event " << k;
    }
}

TEST(SseDecoder, IdsThatComeBackOrChange) {
    // 7, 8 and 78 differ in one character or only in length, which a careless comparison with the
    // previous id would miss. A bare "id" line sets an empty id, not a missing one.
    EXPECT_EQ(decodeWhole("id: 7\ndata: a\n\nid: 7\ndata: b\n\nid: 8\ndata: c\n\nid: 78\ndata: d\n\n"
                          "id\ndata: e\n\nid: \xC3\xA9\ndata: f\n\nid: \xC3\xA9\ndata: g\n\n"),
              (std::vector<SseEvent>{ev("", "a", QString("7")), ev("", "b", QString("7")),
                                     ev("", "c", QString("8")), ev("", "d", QString("78")),
                                     ev("", "e", QString("")), ev("", "f", QString::fromUtf8("\xC3\xA9")),
                                     ev("", "g", QString::fromUtf8("\xC3\xA9"))}));
}

// The short texts of one chunk share an allocation: each event's text stays its own however the
// others change, grow or go, here or on another thread, and the last one left may grow alone.
TEST(SseDecoder, EventTextStaysEachEventsOwn) {
    QByteArray input;
    std::vector<SseEvent> expected;
    for (int i = 0; i < 60; ++i) {
        QString data = QStringLiteral("d%1").arg(i);
        if (i % 3 == 0) data += QString::fromUtf8(" \xC3\xA9\xF0\x9F\x99\x82");
        input += "id: " + QByteArray::number(i) + "\ndata: " + data.toUtf8() + "\n\n";
        expected.push_back(ev("", data, QString::number(i)));
    }
    std::vector<SseEvent> events = decodeWhole(input);
    ASSERT_EQ(events, expected);
    // Taken out before the changes below, which is why the loops leave index 59 alone: its slot is
    // moved from.
    SseEvent last = std::move(events[59]);

    // Needs an event with an id; every event in this input has its own id line.
    const auto change = [](SseEvent& e, int i) {
        e.data.append(QString(i % 2 ? 3 : 300, u'g'));
        e.id->prepend(u'p');
    };
    for (int i = 0; i < 60; i += 2) {
        change(events[i], i);
        change(expected[i], i);
    }
    std::vector<SseEvent> odd;
    for (int i = 1; i < 59; i += 2) odd.push_back(std::move(events[i]));
    // Owns the odd events and destroys them while this thread goes on changing the even ones, so
    // the release of shared text meets use from another thread.
    std::thread dropping([odd = std::move(odd)]() mutable { odd.clear(); });
    for (int i = 0; i < 60; i += 4) {
        events[i].data.truncate(1);
        expected[i].data.truncate(1);
    }
    dropping.join();
    for (int i = 0; i < 60; i += 2) EXPECT_EQ(events[i], expected[i]) << "event " << i;

    // With the other events gone and its id dropped, `last.data` is the only text of the chunk
    // still held here.
    events.clear();
    last.id.reset();
    last.data.append(QStringLiteral("tail"));
    EXPECT_EQ(last.data, expected[59].data + QStringLiteral("tail"));
}

TEST(SseEvents, StreamDeliversEventsErrorsAndThePendingEventBeforeDone) {
    StreamController<QByteArray> bytes;
    bytes.add("data: one\n\nda");
    bytes.add("ta: two");
    // Arrives while "two" has no empty line yet. The error passes straight through and neither
    // drops the pending event nor ends the stream, so it is seen ahead of "two".
    bytes.addError(std::make_exception_ptr(std::runtime_error("cut")));
    // Ends "two", then gives error, "three", error. "four" has no line end and comes out when the
    // source closes, before done.
    bytes.add("\n\ndata: \xFF\ndata: three\n\ndata: \xC3\ndata: four");
    bytes.close();
    std::vector<QString> seen;
    bool done = false;
    auto sub = sseEvents(bytes.stream())
                   .listen([&](SseEvent e) { seen.push_back(e.data); },
                           [&](std::exception_ptr) { seen.push_back("<error>"); }, [&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT_LOCAL(done);
    EXPECT_EQ(seen, (std::vector<QString>{"one", "<error>", "two", "<error>", "three", "<error>", "four"}));
}
