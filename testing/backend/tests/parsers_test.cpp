// The pieces under the server, on their own: the request parser and the multipart reader fed in
// every split, route patterns and the event format of stream scripts.
#include "testing/backend/http_request_parser.h"
#include "testing/backend/multipart_parser.h"
#include "testing/backend/route_pattern.h"
#include "testing/backend/stream_script.h"

#include <gtest/gtest.h>

using namespace tovik::backend;

namespace {

// Feeds the same bytes to the request and multipart parsers in pieces of several sizes and expects
// one fixed result, which tests the state they carry between calls. parseAll() drives the request
// parser: append a piece, call next() until it needs more, gather the body through the sink, and
// reset() after each message. Parsed is what gets compared per message, and its defaulted equality
// covers every field, including ones added later. Route patterns and event formatting have no such
// state here and are checked against tables of inputs and results.
struct Parsed {
    QByteArray method, target, body;
    bool keepAlive = false;
    bool operator==(const Parsed&) const = default;
};

// Parses every message in `wire`, fed `step` bytes at a time.
QList<Parsed> parseAll(const QByteArray& wire, qsizetype step, int* error = nullptr) {
    HttpRequestParser parser;
    QList<Parsed> out;
    Parsed current;
    // Set once for all messages: it has to survive reset(), and since it captures current by
    // reference, the bytes go to whichever message is being built.
    parser.setBodySink([&](QByteArrayView b) { current.body += b.toByteArray(); });
    for (qsizetype at = 0; at < wire.size(); at += step) {
        parser.append(QByteArrayView(wire).sliced(at, std::min(step, wire.size() - at)));
        // One piece may complete several messages or none, so events are drained until the parser
        // asks for more.
        while (true) {
            const auto ev = parser.next();
            if (ev == HttpRequestParser::Event::NeedMore) break;
            if (ev == HttpRequestParser::Event::Error) {
                // Written only on failure, so callers set their own starting value. Messages
                // completed before the error are still returned.
                if (error) *error = parser.errorStatus();
                return out;
            }
            if (ev == HttpRequestParser::Event::Head) {
                current.method = parser.head().method;
                current.target = parser.head().target;
                current.keepAlive = parser.head().keepAlive;
            } else {
                out.append(current);
                current = {};
                // reset() must keep bytes already appended: when the whole wire comes in one
                // piece, the later messages are waiting in the parser at this point.
                parser.reset();
            }
        }
    }
    return out;
}

}  // namespace

TEST(HttpRequestParser, SameMessagesWhateverTheSplit) {
    // Also covers a blank line before the first request and a coding name in mixed case. The
    // second chunk's size "10" is hexadecimal, so sixteen bytes follow it.
    const QByteArray wire =
        "\r\nGET /a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n"
        "POST /up HTTP/1.1\nContent-Length: 5\n\nhello"  // bare line feeds are accepted
        "POST /c HTTP/1.1\r\nTransfer-Encoding: "
        "Chunked\r\n\r\n3;x=\"y\"\r\nabc\r\n10\r\n0123456789abcdef\r\n0\r\nT: 1\r\n\r\n"
        "GET /last HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    const QList<Parsed> expected{{"GET", "/a?b=1", "", true},
                                 {"POST", "/up", "hello", true},
                                 {"POST", "/c", "abc0123456789abcdef", true},
                                 {"GET", "/last", "", true}};
    for (const qsizetype step : {qsizetype(1), qsizetype(2), qsizetype(5), qsizetype(13), wire.size()}) {
        EXPECT_EQ(parseAll(wire, step), expected) << "step " << step;
    }
}

TEST(HttpRequestParser, HeadLimitIsReachedWithAStatus) {
    HttpLimits limits;
    int error = 0;
    // Long in lines rather than bytes: 201 headers of six bytes make only 1206 bytes.
    const QByteArray manyHeaders = "GET / HTTP/1.1\r\n" + QByteArray("A: b\r\n").repeated(201) + "\r\n";
    EXPECT_TRUE(parseAll(manyHeaders, manyHeaders.size(), &error).isEmpty());
    EXPECT_EQ(error, 431);
    error = 0;
    // The request line takes 16 bytes, "A: " 3 and the line ends 4, so the head is maxHeadBytes -
    // 40 + 23, which is 17 below the limit.
    const QByteArray justUnder =
        "GET / HTTP/1.1\r\nA: " + QByteArray(limits.maxHeadBytes - 40, 'x') + "\r\n\r\n";
    EXPECT_EQ(parseAll(justUnder, 4096, &error).size(), 1);
    EXPECT_EQ(error, 0);
}

TEST(MultipartParser, SamePartsWhateverTheSplit) {
    // The text before the first delimiter and after the closing one belongs to no part, even
    // though the epilogue repeats the boundary.
    const QByteArray body =
        "preamble\r\n--XyZ\r\n"
        "Content-Disposition: form-data; name=\"field\"\r\n\r\n"
        "value\r\n--XyZ  \r\n"  // transport padding after a delimiter
        "Content-Disposition: form-data; name=\"file\"; filename=\"a \\\"q\\\";b.txt\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n"
        "\r\n--XyNot\r\n--Xy\r\n\r\n"
        "\r\n--XyZ\r\n\r\n"  // a part without headers
        "bare\r\n--XyZ--\r\nepilogue --XyZ\r\n";
    for (const qsizetype step : {qsizetype(1), qsizetype(3), qsizetype(7), body.size()}) {
        MultipartParser parser("XyZ", 1 << 20);
        for (qsizetype at = 0; at < body.size(); at += step)
            parser.feed(QByteArrayView(body).sliced(at, std::min(step, body.size() - at)));
        EXPECT_TRUE(parser.finish()) << step;
        const QList<MultipartPart> parts = parser.takeParts();
        ASSERT_EQ(parts.size(), 3) << step;
        EXPECT_EQ(parts[0].name, "field");
        EXPECT_EQ(parts[0].data, "value");
        EXPECT_EQ(parts[1].name, "file");
        // The escaped quotes are unescaped, and the semicolon inside the quoted value doesn't end
        // the parameter.
        EXPECT_EQ(parts[1].filename, std::optional<QString>("a \"q\";b.txt"));
        EXPECT_EQ(parts[1].contentType, "application/octet-stream");
        // Data that begins like a delimiter must come back whole, even when a split leaves the
        // parser undecided: 2 + 7 + 2 + 4 + 4 = 19 bytes.
        EXPECT_EQ(parts[1].data, "\r\n--XyNot\r\n--Xy\r\n\r\n");
        EXPECT_EQ(parts[1].size, 19);
        EXPECT_TRUE(parts[2].headers.isEmpty());
        EXPECT_EQ(parts[2].data, "bare");
    }
}

TEST(MultipartParser, UnfinishedOrMalformedBodiesAreReported) {
    // In order: the body ends without a closing delimiter, a header line has no colon, other text
    // than padding follows the boundary, and there is no delimiter at all.
    const QByteArray cases[] = {
        "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno closing delimiter",
        "--B\r\nno colon here\r\n\r\nx\r\n--B--",
        "--Bjunk\r\n\r\nx\r\n--B--",
        "",
    };
    for (const QByteArray& body : cases) {
        MultipartParser parser("B", 100);
        parser.feed(body);
        EXPECT_FALSE(parser.finish()) << body.constData();
    }
    EXPECT_EQ(multipartBoundary("multipart/form-data; boundary=\"a b\""), "a b");
    EXPECT_EQ(multipartBoundary("Multipart/Form-Data;boundary=q"), "q");
    // A boundary parameter counts only for a multipart type; for other types the result is empty.
    EXPECT_EQ(multipartBoundary("application/json; boundary=q"), "");
}

TEST(RoutePattern, MatchesSegmentsParamsAndRest) {
    struct Case {
        const char* pattern;
        const char* path;
        std::optional<QHash<QString, QString>> params;
    };
    using P = QHash<QString, QString>;
    // nullopt means no match, while P{} is a match without parameters. ":id" needs a non-empty
    // segment, but "*rest" may be empty and even matches without the slash before it. Segments are
    // split before decoding, so "4%2F2" stays one segment and yields "4/2".
    const Case cases[] = {
        {"/health", "/health", P{}},
        {"/health", "/health/", std::nullopt},
        {"/health", "/healthz", std::nullopt},
        {"/", "/", P{}},
        {"/a/:id", "/a/42", P{{"id", "42"}}},
        {"/a/:id", "/a/", std::nullopt},
        {"/a/:id", "/a/4%2F2", P{{"id", "4/2"}}},
        {"/a/:id/b", "/a/x/b", P{{"id", "x"}}},
        {"/a/:id/b", "/a/x/c", std::nullopt},
        {"/api/agent/*rest", "/api/agent/runs/1/stream", P{{"rest", "runs/1/stream"}}},
        {"/api/agent/*rest", "/api/agent", P{{"rest", ""}}},
        {"/caf%C3%A9", "/caf%C3%A9", std::nullopt},  // patterns are decoded text
        {"/café", "/caf%C3%A9", P{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoutePattern(QString::fromUtf8(c.pattern)).match(c.path), c.params)
            << c.pattern << " " << c.path;
    }
}

TEST(StreamScript, FormatsEventsLineByLine) {
    struct Case {
        QString name, data;
        std::optional<QString> id;
        QByteArray wire;
    };
    // An empty name or an absent id writes no line, but empty data still writes "data: ". The id
    // keeps its own spaces, so " x " after "id: " gives two spaces in a row.
    const Case cases[] = {
        {"", "a", std::nullopt, "data: a\n\n"},
        {"done", "", std::nullopt, "event: done\ndata: \n\n"},
        {"m", "a\nb", "5", "event: m\nid: 5\ndata: a\ndata: b\n\n"},
        {"", "ü", " x ", "id:  x \ndata: ü\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(StreamScript::formatEvent(c.name, c.data, c.id), c.wire);
}
