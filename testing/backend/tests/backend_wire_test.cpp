// The HTTP/1.1 wire as a blocking client sees it, with the server on its own thread: framing of
// request bodies, 100-continue, keep-alive with requests sent back to back, and refusals of
// malformed requests.
#include "testing/backend/backend.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tovik::backend;

namespace {

// Exchanges hand-written bytes with the server through blocking sockets and checks the answers,
// down to single chunks where framing matters. Backend::startInThread() serves from another
// thread, which is what lets the client block in a wait without stalling the server. RawClient
// gathers incoming bytes in buf, and line(), take() and read() consume them from the front, so
// whatever one answer leaves over begins the next and calls must follow the order of the wire.
// BackendWire gives each test its own server with an echo route. The limit below is in
// milliseconds and applies to each single wait, not to a whole test.
constexpr int kWaitMs = 20000;

struct RawResponse {
    int status = 0;
    HeaderList headers;
    QByteArray body;
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

// Reads one response (Content-Length, chunked, or up to the close) from a blocking socket.
class RawClient {
  public:
    // The outcome is only stored. After a failed connection, line() returns an empty string and
    // read() returns nullopt.
    explicit RawClient(quint16 port) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        connected = socket.waitForConnected(kWaitMs);
    }
    void send(const QByteArray& bytes) {
        socket.write(bytes);
        // No event loop runs on this thread, so write() alone may just queue the bytes; this wait
        // pushes them out.
        socket.waitForBytesWritten(kWaitMs);
    }
    // Makes buf hold at least atLeast bytes, and often more, since readAll() takes whatever has
    // come. False means a wait failed, by timeout or close, with too few bytes; those that came
    // stay in buf.
    bool fill(qsizetype atLeast) {
        while (buf.size() < atLeast) {
            if (!socket.waitForReadyRead(kWaitMs)) {
                // A wait also fails when the server closes, so the last bytes are collected before
                // deciding.
                buf += socket.readAll();
                return buf.size() >= atLeast;
            }
            buf += socket.readAll();
        }
        return true;
    }
    // Returns the next line without its CRLF. An empty result is either a blank line or the lack
    // of a complete one, so loops over header lines end in both cases.
    QByteArray line() {
        while (!buf.contains("\r\n")) {
            // Asking for one byte more than buf holds forces a wait for new data; asking for the
            // present size would return at once and spin.
            if (!fill(buf.size() + 1)) return {};
        }
        const qsizetype at = buf.indexOf("\r\n");
        QByteArray l = buf.first(at);
        buf.remove(0, at + 2);
        return l;
    }
    // Returns fewer than n bytes when the stream ends or stalls first, so callers notice a
    // shortfall by comparing the result.
    QByteArray take(qsizetype n) {
        fill(n);
        QByteArray out = buf.first(std::min(n, buf.size()));
        buf.remove(0, out.size());
        return out;
    }
    // Gives nullopt when no HTTP/1.1 status line arrives, which includes a connection closed
    // without an answer. Not usable for answers to HEAD, whose Content-Length announces a body
    // that isn't sent.
    std::optional<RawResponse> read() {
        RawResponse r;
        const QByteArray status = line();
        if (!status.startsWith("HTTP/1.1 ")) return std::nullopt;
        // "HTTP/1.1 " takes nine characters, so the three status digits start at index 9.
        r.status = status.mid(9, 3).toInt();
        for (QByteArray l = line(); !l.isEmpty(); l = line()) {
            const qsizetype colon = l.indexOf(':');
            r.headers.append({l.first(colon), l.sliced(colon + 1).trimmed()});
        }
        // An interim answer is a head alone. Without this return it would reach the
        // read-until-close branch below and block there; the final answer is left for the next
        // read().
        if (r.status == 100) return r;
        if (!r.header("Content-Length").isEmpty()) {
            r.body = take(r.header("Content-Length").toLongLong());
        } else if (r.header("Transfer-Encoding") == "chunked") {
            // Chunk sizes are hexadecimal, so "A" is ten bytes. A line that is missing or doesn't
            // parse also gives 0, which ends the loop on a broken stream as well as at the last
            // chunk.
            for (qint64 n = line().toLongLong(nullptr, 16); n > 0; n = line().toLongLong(nullptr, 16)) {
                r.body += take(n);
                // Consumes the CRLF behind the chunk's data; left in place, it would be taken for
                // an empty size line and end the body early.
                line();
            }
            // Takes the blank line after the zero chunk so that the next read() starts at a status
            // line. This assumes an answer without trailer fields.
            line();
        } else if (r.status != 204) {
            while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kWaitMs)) {
                buf += socket.readAll();
            }
            buf += socket.readAll();
            r.body = buf;
            buf.clear();
        }
        return r;
    }
    // Waits for the close and keeps what arrives meanwhile in buf, where a test can still compare
    // it. If the server stays connected but silent, the wait times out and the result is false.
    bool closedByServer() {
        if (socket.state() == QAbstractSocket::UnconnectedState) return true;
        while (socket.waitForReadyRead(kWaitMs)) buf += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket socket;
    QByteArray buf;
    bool connected = false;
};

class BackendWire : public ::testing::Test {
  protected:
    void SetUp() override {
        // The parts are joined by single spaces, so a request without a body is echoed with a
        // trailing space, as in "GET /echo ".
        backend.route("*", "/echo", [](const BackendRequest& r) {
            return BackendResponse::bytes(r.method + " " + r.target + " " + r.body, "text/plain");
        });
        port = backend.startInThread();
        ASSERT_NE(port, 0);
    }
    Backend backend;
    quint16 port = 0;
};

}  // namespace

TEST_F(BackendWire, ChunkedBodiesAndBackToBackRequestsOnOneConnection) {
    RawClient c(port);
    ASSERT_TRUE(c.connected);
    // Three requests in one write: a chunked body with an extension and a trailer, a sized
    // body, and one without body.
    c.send(
        "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5;ext=1\r\nhello\r\n1\r\n \r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n"
        "PUT /echo?x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
        "GET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    const auto first = c.read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "POST /echo hello 0123456789");
    EXPECT_EQ(first->header("Connection"), "keep-alive");
    const auto second = c.read();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "PUT /echo?x=1 abc");
    const auto third = c.read();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->body, "GET /echo ");
    EXPECT_EQ(backend.connectionCount(), 1);
    // 5 + 1 + 10 decoded bytes; size lines, the chunk extension and the trailer don't count.
    EXPECT_EQ(backend.request(0).bodySize, 16);
}

TEST_F(BackendWire, HeadAnswersCarryNoBody) {
    // This route has to win over the fixture's "*" route on the same path: its text gives the
    // length 5 expected below, while the echo "HEAD /echo " would give 11.
    backend.route("HEAD", "/echo", [](const BackendRequest&) { return BackendResponse::text("12345"); });
    RawClient c(port);
    c.send("HEAD /echo HTTP/1.1\r\nHost: x\r\n\r\nGET /echo HTTP/1.1\r\nHost: x\r\n\r\n");
    // The head is read by hand because read() would trust Content-Length and take five bytes of
    // the second answer as a body.
    ASSERT_EQ(c.line(), "HTTP/1.1 200 OK");
    bool sawLength = false;
    for (QByteArray l = c.line(); !l.isEmpty(); l = c.line()) sawLength |= l == "Content-Length: 5";
    EXPECT_TRUE(sawLength);
    // The next bytes are the second answer, not a body.
    const auto next = c.read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "GET /echo ");
}

TEST_F(BackendWire, AnswersExpectContinueBeforeTheBody) {
    RawClient c(port);
    // The four announced bytes are held back, so the server has to answer from the head alone; if
    // it waited for the body, the read() below would time out.
    c.send("POST /echo HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
    const auto interim = c.read();
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->status, 100);
    c.send("body");
    const auto final = c.read();
    ASSERT_TRUE(final);
    EXPECT_EQ(final->body, "POST /echo body");
    EXPECT_TRUE(backend.request(0).sentContinue);
}

TEST_F(BackendWire, Http10AndConnectionCloseEndTheConnection) {
    for (const QByteArray& request : {QByteArray("GET /echo HTTP/1.0\r\n\r\n"),
                                      QByteArray("GET /echo HTTP/1.1\r\nConnection: close\r\n\r\n")}) {
        RawClient c(port);
        c.send(request);
        // read() accepts only an HTTP/1.1 status line, so the answer to the 1.0 request must carry
        // that version too.
        const auto r = c.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->header("Connection"), "close");
        EXPECT_TRUE(c.closedByServer());
    }
}

TEST_F(BackendWire, RefusesMalformedRequestsAndCloses) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
    };
    // "head never ends" lacks the closing blank line, so the size limit has to act on an
    // unfinished head. "length overflow" exceeds a signed 64-bit integer. "chunk without end"
    // declares one byte, so a CRLF is due after "a" but "b" follows.
    const Case cases[] = {
        {"head too large", "GET /echo HTTP/1.1\r\nX-Big: " + QByteArray(70000, 'a') + "\r\n\r\n", 431},
        {"head never ends", "GET /echo HTTP/1.1\r\nX-Big: " + QByteArray(70000, 'a'), 431},
        {"both framings", "POST /echo HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         400},
        {"bad length", "POST /echo HTTP/1.1\r\nContent-Length: -3\r\n\r\n", 400},
        {"length overflow", "POST /echo HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"two lengths", "POST /echo HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400},
        {"other coding", "POST /echo HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"bad chunk size", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk overflow", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
         400},
        {"chunk without end", "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nabc\r\n", 400},
        {"version", "GET /echo HTTP/2.0\r\n\r\n", 505},
        {"garbage", "hello\r\n\r\n", 400},
        {"folded header", "GET /echo HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        // The server closes after each refusal, so every case needs a new connection.
        RawClient client(port);
        client.send(c.bytes);
        const auto r = client.read();
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name;
        EXPECT_EQ(r->header("Connection"), "close") << c.name;
        EXPECT_TRUE(client.closedByServer()) << c.name;
    }
    // A refused request isn't counted, so the total is still 0 after all the cases.
    EXPECT_EQ(backend.requestCount(), 0);
}

TEST_F(BackendWire, GatesAndStreamsWorkFromAnotherThread) {
    backend.route("GET", "/held", [](const BackendRequest&) {
        return BackendResponse::events(StreamScript().data("1").gate("go").data("2"));
    });
    RawClient c(port);
    c.send("GET /held HTTP/1.1\r\nHost: x\r\n\r\n");
    // The head and the first chunk come before the gate opens.
    for (QByteArray l = c.line(); !l.isEmpty(); l = c.line()) {
    }
    // "data: 1" and two line feeds make nine bytes, and take(11) adds the CRLF that ends the
    // chunk. read() can't be used here: it would wait for the whole body while the gate is still
    // closed.
    EXPECT_EQ(c.line(), "9");
    EXPECT_EQ(c.take(11), "data: 1\n\n\r\n");
    backend.openGate("go");
    EXPECT_EQ(c.line(), "9");
    EXPECT_EQ(c.take(11), "data: 2\n\n\r\n");
    EXPECT_EQ(c.line(), "0");
}

TEST_F(BackendWire, CutOffLeavesTheChunkedBodyUnfinishedAndResets) {
    backend.route("GET", "/cut", [](const BackendRequest&) {
        return BackendResponse::events(StreamScript().data("1").raw("data: ha").cutOff().data("never"));
    });
    RawClient c(port);
    c.send("GET /cut HTTP/1.1\r\nHost: x\r\n\r\n");
    for (QByteArray l = c.line(); !l.isEmpty(); l = c.line()) {
    }
    // Must come before the comparison, since this call moves the rest of the stream into buf. The
    // loop above has already consumed the head.
    EXPECT_TRUE(c.closedByServer());
    // Two whole chunks, then nothing: no last chunk, no later event.
    EXPECT_EQ(c.buf, "9\r\ndata: 1\n\n\r\n8\r\ndata: ha\r\n");
    EXPECT_EQ(c.socket.error(), QAbstractSocket::RemoteHostClosedError);
}
