#include "core/network/sse/sse.h"
#include "core/tests/core_test_support.h"
#include "platform/async/stream_controller.h"

using namespace tovik;
using namespace tovik::core;

namespace tovik::core {
void PrintTo(const SseEvent& e, std::ostream* os) {
    *os << "{event=" << e.event.toStdString() << " data=" << e.data.toStdString()
        << " id=" << (e.id ? e.id->toStdString() : std::string("<none>")) << "}";
}
}  // namespace tovik::core

namespace {

std::vector<SseEvent> decodeWhole(const QByteArray& bytes) {
    SseDecoder d;
    std::vector<SseEvent> out;
    EXPECT_FALSE(d.feed(bytes, out));
    EXPECT_FALSE(d.finish(out));
    return out;
}

SseEvent ev(QString name, QString data, std::optional<QString> id = std::nullopt) {
    return SseEvent{std::move(name), std::move(data), std::move(id)};
}

}  // namespace

TEST(SseDecoder, LineRules) {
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
    for (const auto& c : cases) EXPECT_EQ(decodeWhole(c.input), c.events) << c.name;
}

TEST(SseDecoder, EverySplitPointGivesTheSameEvents) {
    const QByteArray input =
        "\xEF\xBB\xBFid: 1\r\nevent: text\r\ndata: caf\xC3\xA9 \xF0\x9F\x99\x82\r\n\r\n"
        "data: a\rdata: b\r\r: c\ndata:tail";
    const auto whole = decodeWhole(input);
    ASSERT_EQ(whole.size(), 3u);
    for (qsizetype cut = 0; cut <= input.size(); ++cut) {
        for (qsizetype cut2 = cut; cut2 <= input.size(); cut2 += 7) {
            SseDecoder d;
            std::vector<SseEvent> out;
            EXPECT_FALSE(d.feed(QByteArrayView(input).first(cut), out));
            EXPECT_FALSE(d.feed(QByteArrayView(input).sliced(cut, cut2 - cut), out));
            EXPECT_FALSE(d.feed(QByteArrayView(input).sliced(cut2), out));
            EXPECT_FALSE(d.finish(out));
            EXPECT_EQ(out, whole) << "cuts at " << cut << ", " << cut2;
        }
    }
}

TEST(SseDecoder, MalformedUtf8IsAnErrorAndDecodingGoesOn) {
    SseDecoder d;
    std::vector<SseEvent> out;
    EXPECT_TRUE(d.feed("data: \xC3\x28\ndata: \xED\xA0\x80\n", out));  // bad pair, surrogate
    EXPECT_FALSE(d.feed("data: ok\n\n", out));
    EXPECT_EQ(out, std::vector<SseEvent>{ev("", "ok")});
}

TEST(SseEvents, StreamDeliversEventsErrorsAndThePendingEventBeforeDone) {
    StreamController<QByteArray> bytes;
    bytes.add("data: one\n\nda");
    bytes.add("ta: two");
    bytes.addError(std::make_exception_ptr(std::runtime_error("cut")));
    bytes.add("\n\ndata: three");
    bytes.close();
    std::vector<QString> seen;
    bool done = false;
    auto sub = sseEvents(bytes.stream())
                   .listen([&](SseEvent e) { seen.push_back(e.data); },
                           [&](std::exception_ptr) { seen.push_back("<error>"); }, [&] { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT_LOCAL(done);
    EXPECT_EQ(seen, (std::vector<QString>{"one", "<error>", "two", "three"}));
}
