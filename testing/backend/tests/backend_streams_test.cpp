// Streams written over time: server-sent events with gates and delays, cut-offs, trickles,
// framings and large generated bodies, read by QNetworkAccessManager as they arrive.
#include "testing/backend/tests/test_support.h"

#include <QCryptographicHash>
#include <QSignalSpy>

using namespace tovik::backend;
using namespace tovik::backend::test;

namespace {

// A reply read as it arrives, one entry per readyRead.
struct Streamed {
    explicit Streamed(QNetworkReply* r) : reply(r) {
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [this] { chunks.append(reply->readAll()); });
    }
    ~Streamed() { reply->deleteLater(); }
    QByteArray all() const { return chunks.join(); }
    bool finish() {
        return waitUntil([this] { return reply->isFinished(); });
    }
    QNetworkReply* reply;
    QList<QByteArray> chunks;
};

class BackendStreams : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(backend.listen(), 0); }
    void serve(const QString& path, BackendResponse response) {
        backend.route("GET", path, [response](const BackendRequest&) { return response; });
    }
    QNetworkReply* open(const QString& path) {
        QNetworkRequest request = requestFor(backend.url(path));
        request.setRawHeader("Accept", "text/event-stream");
        return nam.get(request);
    }

    Backend backend;
    QNetworkAccessManager nam;
};

}  // namespace

TEST_F(BackendStreams, EventsArriveInOrderAndWaitAtAGate) {
    serve("/events",
          BackendResponse::events(StreamScript()
                                      .jsonEvent("status", nlohmann::ordered_json{{"step", 1}}, "1")
                                      .gate("next")
                                      .event("", "two\nlines")
                                      .delay(20)
                                      .event("done", QString())));
    Streamed s(open("/events"));
    ASSERT_TRUE(waitUntil([&] { return s.all().contains("\n\n"); }));
    // Held at the gate: only the first event is on the wire.
    EXPECT_EQ(s.all(), "event: status\nid: 1\ndata: {\"step\":1}\n\n");
    EXPECT_FALSE(s.reply->isFinished());
    EXPECT_EQ(s.reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), "text/event-stream");

    backend.openGate("next");
    ASSERT_TRUE(s.finish());
    EXPECT_EQ(s.reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(s.all(),
              "event: status\nid: 1\ndata: {\"step\":1}\n\n"
              "data: two\ndata: lines\n\n"
              "event: done\ndata: \n\n");
}

// A gate that another may end: that one opening first writes what stands instead and ends the
// stream; what came after the gate is never sent.
TEST_F(BackendStreams, AGateEndedByAnotherWritesWhatStandsInsteadAndEnds) {
    serve("/held", BackendResponse::events(
                       StreamScript().data("first").gate("tool", "stop", "event: stopped\ndata: {}\n\n").data("never")));
    Streamed s(open("/held"));
    ASSERT_TRUE(waitUntil([&] { return s.all().contains("\n\n"); }));
    backend.openGate("stop");
    ASSERT_TRUE(s.finish());
    EXPECT_EQ(s.reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(s.all(), "data: first\n\nevent: stopped\ndata: {}\n\n");
}

TEST_F(BackendStreams, TimeScaleZeroMakesLongDelaysImmediate) {
    backend.setTimeScale(0);
    serve("/slow", BackendResponse::events(StreamScript().data("a").delay(3600 * 1000).data("b"))
                       .afterDelay(3600 * 1000));
    const Fetched got = runTask(fetch(nam, requestFor(backend.url("/slow"))));
    EXPECT_EQ(got.body, "data: a\n\ndata: b\n\n");
}

TEST_F(BackendStreams, DelayedEventsKeepTheirOrder) {
    StreamScript script;
    for (int i = 0; i < 5; ++i) script.event("n", QString::number(i)).delay(10);
    serve("/timed", BackendResponse::events(script));
    const Fetched got = runTask(fetch(nam, requestFor(backend.url("/timed"))));
    QByteArray expected;
    for (int i = 0; i < 5; ++i) expected += "event: n\ndata: " + QByteArray::number(i) + "\n\n";
    EXPECT_EQ(got.body, expected);
}

// A cut-off as QNetworkAccessManager sees it. Qt 6.4's HTTP/1 client sometimes takes a body cut
// short for a complete one (when it notices the end of the connection while reading rather than
// through the socket's error) and may send an idempotent request again; so the client side checks
// what it received, and the exact wire form of a cut-off is checked by BackendWire with a raw
// socket. The gate lets the client read the partial event before the cut.
TEST_F(BackendStreams, CutOffEndsTheReplyEarly) {
    serve("/cut",
          BackendResponse::events(
              StreamScript().event("a", "1").raw("data: hal").gate("cut").cutOff().event("never", "")));
    QSignalSpy finished(&backend, &Backend::responseFinished);
    Streamed s(open("/cut"));
    ASSERT_TRUE(waitUntil([&] { return s.all().endsWith("hal"); }));
    backend.openGate("cut");
    ASSERT_TRUE(s.finish());
    EXPECT_TRUE(s.all().startsWith("event: a\ndata: 1\n\ndata: hal"));
    EXPECT_FALSE(s.all().contains("never"));
    ASSERT_TRUE(waitUntil([&] { return finished.size() >= 1; }));
    EXPECT_EQ(finished.first().at(1).toBool(), false);
    if (backend.requestCount() == 1 && s.reply->error() == QNetworkReply::NoError) {
        std::fprintf(stderr, "note: the client took a cut-off body for a complete one\n");
    }
}

TEST_F(BackendStreams, LengthFramingEndingShortIsACutOff) {
    serve("/short", BackendResponse::streamed(StreamScript().raw("12345").contentLength(10),
                                              "application/octet-stream"));
    serve("/exact",
          BackendResponse::streamed(StreamScript().raw("12345").delay(1).raw("67890").contentLength(10),
                                    "application/octet-stream"));
    QSignalSpy finished(&backend, &Backend::responseFinished);
    Streamed shortReply(open("/short"));
    ASSERT_TRUE(shortReply.finish());
    ASSERT_TRUE(waitUntil([&] { return finished.size() >= 1; }));
    EXPECT_EQ(finished.first().at(1).toBool(), false);

    const Fetched exact = runTask(fetch(nam, requestFor(backend.url("/exact"))));
    EXPECT_EQ(exact.error, QNetworkReply::NoError);
    EXPECT_EQ(exact.body, "1234567890");
    // Bytes past the declared length never reach the wire, so the connection stays usable.
    serve("/long",
          BackendResponse::streamed(StreamScript().raw("123").raw("456").contentLength(4), "text/plain"));
    EXPECT_EQ(runTask(fetch(nam, requestFor(backend.url("/long")))).body, "1234");
    EXPECT_EQ(runTask(fetch(nam, requestFor(backend.url("/exact")))).body, "1234567890");
}

TEST_F(BackendStreams, CloseFramingEndsTheBodyByClosing) {
    serve("/close",
          BackendResponse::events(StreamScript().data("x").delay(1).data("y").framing(StreamFraming::Close)));
    for (int i = 0; i < 2; ++i) {
        const Fetched got = runTask(fetch(nam, requestFor(backend.url("/close"))));
        EXPECT_EQ(got.error, QNetworkReply::NoError);
        EXPECT_EQ(got.body, "data: x\n\ndata: y\n\n");
    }
    // No reuse after a close-framed body (Qt may open one more for a retry, never fewer).
    EXPECT_GE(backend.connectionCount(), 2);
    EXPECT_EQ(backend.requestCount(), backend.connectionCount());
}

TEST_F(BackendStreams, ClientGoingAwayEndsTheStream) {
    serve("/held", BackendResponse::events(StreamScript().data("first").gate("never")));
    QSignalSpy finished(&backend, &Backend::responseFinished);
    Streamed s(open("/held"));
    ASSERT_TRUE(waitUntil([&] { return !s.all().isEmpty(); }));
    s.reply->abort();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(finished.first().at(0).toInt(), 0);
    EXPECT_EQ(finished.first().at(1).toBool(), false);
}

TEST_F(BackendStreams, SlowTrickleSendsOneByteAtATime) {
    const QByteArray text = "event: t\ndata: slow\n\n";
    serve("/trickle", BackendResponse::events(StreamScript().trickle(text, 1)));
    const Fetched got = runTask(fetch(nam, requestFor(backend.url("/trickle"))));
    EXPECT_EQ(got.error, QNetworkReply::NoError);
    EXPECT_EQ(got.body, text);
    EXPECT_GT(got.readyReads, 1);
}

TEST_F(BackendStreams, LargeGeneratedBodiesStreamWhole) {
    const qint64 size = 48LL * 1024 * 1024 + 7;
    QByteArray pattern = "abcdefghijklmnopqrstuvwxyz0123456789";
    QCryptographicHash expected(QCryptographicHash::Sha256);
    {
        QByteArray block;
        for (qint64 done = 0; done < size;) {
            const qint64 n = std::min<qint64>(size - done, 1 << 20);
            block.resize(n);
            for (qint64 i = 0; i < n; ++i) block[i] = pattern[(done + i) % pattern.size()];
            expected.addData(block);
            done += n;
        }
    }
    serve("/chunked",
          BackendResponse::streamed(StreamScript().fill(size, pattern), "application/octet-stream"));
    serve("/length", BackendResponse::streamed(StreamScript().fill(size, pattern).contentLength(size),
                                               "application/octet-stream"));
    for (const char* path : {"/chunked", "/length"}) {
        QNetworkReply* reply = open(path);
        qint64 received = 0;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            const QByteArray piece = reply->readAll();
            received += piece.size();
            hash.addData(piece);
        });
        ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 120000));
        const QByteArray rest = reply->readAll();
        received += rest.size();
        hash.addData(rest);
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << path;
        EXPECT_EQ(received, size) << path;
        EXPECT_EQ(hash.result(), expected.result()) << path;
        reply->deleteLater();
    }
}
