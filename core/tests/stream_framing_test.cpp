// Streamed answers read over a raw socket: every way an HTTP/1.1 body can end, including the
// cuts that must never read as a finished answer.
#include "core/network/http_engine.h"
#include "core/tests/core_test_support.h"

#include <sys/socket.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace tovik;
using namespace tovik::core;
using tovik::core::testsupport::run;

namespace {

// A server on loopback that answers every connection with the next scripted reply as raw bytes
// and then closes the connection in an orderly way (or holds it open when asked).
class RawServer : public QObject {
  public:
    struct Reply {
        QByteArray bytes;
        bool close = true;
        bool reset = false;  // a reset instead of an orderly close
    };
    QList<Reply> replies;
    QList<QByteArray> requests;  // request heads and bodies as received

    RawServer() {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                // Makes the socket a direct child of this object, which is where the cancelling
                // test looks for it, and ties its life to the server's.
                s->setParent(this);
                // One buffer per connection, because a request may arrive in several reads. It is
                // freed together with its socket.
                auto* buffer = new QByteArray;
                connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0 || buffer->isEmpty()) return;
                    qsizetype body = 0;
                    for (const QByteArray& line : buffer->left(end).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            body = line.mid(15).trimmed().toLongLong();
                    // Waits for the whole request: the head, the four bytes of the empty line and
                    // the announced body. With the head ending at 200 and a body of 7, that is 211
                    // bytes. Replying earlier would record a request without its body.
                    if (buffer->size() < end + 4 + body) return;
                    requests.append(*buffer);
                    buffer->clear();
                    // A request nobody scripted gets a 500, so an unexpected extra fetch shows up
                    // as a wrong status instead of a hang.
                    const Reply r = replies.isEmpty() ? Reply{"HTTP/1.1 500 No\r\nContent-Length: 0\r\n\r\n"}
                                                      : replies.takeFirst();
                    s->write(r.bytes);
                    // Hands the bytes to the system now, since abort() below throws away what is
                    // still in the socket's own buffer.
                    s->flush();
                    if (r.reset) {
                        // Lingering switched on with a time of zero makes the close send a reset
                        // instead of the normal end of the connection.
                        struct linger now = {1, 0};
                        ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                        s->abort();
                    } else if (r.close) {
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/s")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path));
    }

  private:
    QTcpServer _server;
};

struct Outcome {
    int status = 0;
    QByteArray body;
    bool failed = false;
};

// Fetches with a streamed body and listens to the end. A failure before the headers leaves this
// function as an exception; one inside the body sets `failed`, and the bytes that came before it
// stay in `body`.
Outcome stream(HttpEngine& engine, HttpRequest request) {
    request.responseType = ResponseType::stream;
    request.acceptAnyStatus = true;
    Outcome out;
    HttpResponse resp = run(engine.fetch(std::move(request)));
    out.status = resp.statusCode;
    bool done = false;
    auto sub = resp.stream->listen([&](QByteArray b) { out.body += b; },
                                   [&](std::exception_ptr) { out.failed = true; }, [&] { done = true; });
    // The wait runs the event loop, which the server in this same thread needs too.
    if (!QTest::qWaitFor([&] { return done; }, 5000)) ADD_FAILURE() << "the stream never ended";
    sub.cancel();  // one that never ended must not write into `out` once it is gone
    return out;
}

constexpr char kChunkedHead[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";

}  // namespace

TEST(StreamFraming, EveryEndOfABodyAndEveryCut) {
    const QByteArray chunked = kChunkedHead;
    // `body` is what must be delivered even when the stream then fails. In the case with a size of
    // 2 and five bytes of data, "he" is passed on, and the failure comes from finding "llo" where
    // the line end belongs. Without a length or chunks the close itself is the end, so only there
    // is a bare close a finished answer.
    const struct {
        const char* name;
        QByteArray reply;
        QByteArray body;
        bool failed;
        bool reset = false;
    } cases[] = {
        {"chunked, reset after a whole chunk", chunked + "5\r\nhello\r\n", "hello", true, true},
        {"chunked, complete", chunked + "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world", false},
        {"chunked with extensions and trailers", chunked + "5;x=1\r\nhello\r\n0\r\nX-T: 1\r\n\r\n", "hello",
         false},
        {"chunked, closed after a whole chunk", chunked + "5\r\nhello\r\n", "hello", true},
        {"chunked, closed inside a chunk", chunked + "a\r\nhello", "hello", true},
        {"chunked, closed before the trailer ends", chunked + "5\r\nhello\r\n0\r\n", "hello", true},
        {"chunked, a size that is not hex", chunked + "zz\r\nhello\r\n0\r\n\r\n", "", true},
        {"chunked, data longer than its size", chunked + "2\r\nhello\r\n0\r\n\r\n", "he", true},
        {"length, complete", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello", false},
        {"length, short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", "hello", true},
        {"length, not a number", "HTTP/1.1 200 OK\r\nContent-Length: x\r\n\r\nhello", "", true},
        {"no length: the close ends it", "HTTP/1.0 200 OK\r\n\r\nhello", "hello", false},
        {"an interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok", false},
        {"bare line feeds", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n", "ok", false},
    };
    // One engine serves all cases, so a broken answer must not disturb the next request.
    HttpEngine engine(HttpEngineOptions{});
    for (const auto& c : cases) {
        RawServer server;
        server.replies.append({c.reply, true, c.reset});
        HttpRequest request;
        request.path = server.url().toString();
        const Outcome out = stream(engine, request);
        // The status is 200 even in the failing cases, as their heads are whole, and the interim
        // 100 must not be taken for the answer.
        EXPECT_EQ(out.status, 200) << c.name;
        // A reset may also drop what the kernel had not handed over yet.
        if (!c.reset) {
            EXPECT_EQ(out.body, c.body) << c.name;
        }
        EXPECT_EQ(out.failed, c.failed) << c.name;
    }
}

TEST(StreamFraming, ClosedOrGarbledBeforeTheHeadersIsAConnectionFailure) {
    HttpEngine engine(HttpEngineOptions{});
    // Nothing at all, a head cut in the middle of a header, and a first line that is not HTTP.
    for (const QByteArray& reply :
         {QByteArray(), QByteArray("HTTP/1.1 200 OK\r\nContent-"), QByteArray("SMTP ready\r\n\r\n")}) {
        RawServer server;
        server.replies.append({reply});
        HttpRequest request;
        request.path = server.url().toString();
        request.responseType = ResponseType::stream;
        try {
            // With no usable head there is no response to hand out, so the fetch itself has to
            // throw.
            run(engine.fetch(request));
            ADD_FAILURE() << "answered: " << reply.toStdString();
        } catch (const HttpFailure& f) {
            EXPECT_NE(f.kind(), HttpFailureKind::badResponse) << reply.toStdString();
        }
    }
}

TEST(StreamFraming, RequestHeadBodyAndRedirects) {
    RawServer server;
    // The location has no host, so it must be resolved against the address of the first request.
    server.replies.append({"HTTP/1.1 302 Found\r\nLocation: /next?a=1\r\nContent-Length: 0\r\n\r\n"});
    server.replies.append({QByteArray(kChunkedHead) + "2\r\nok\r\n0\r\n\r\n"});
    HttpEngineOptions o;
    // Written out as it stands, the second value would start a header line of its own.
    o.defaultHeaders = Headers{{"Accept", "text/event-stream"}, {"X-Evil", "a\r\nInjected: yes"}};
    HttpEngine engine(o);
    HttpRequest request;
    request.method = "POST";
    request.path = server.url(QStringLiteral("/start")).toString();
    // The plus must be escaped, because many servers read a bare one in a query as a space; the
    // real space becomes %20.
    request.queryParameters = {{"q", "a+b c"}};
    request.body = QByteArray("{\"k\":1}");
    const Outcome out = stream(engine, request);
    EXPECT_EQ(out.body, "ok");
    EXPECT_FALSE(out.failed);
    // Fatal, since both requests are read by index below.
    ASSERT_EQ(server.requests.size(), 2);
    const QByteArray first = server.requests[0];
    EXPECT_TRUE(first.startsWith("POST /start?q=a%2Bb%20c HTTP/1.1\r\n")) << first.toStdString();
    EXPECT_TRUE(first.contains("\r\nHost: 127.0.0.1:")) << first.toStdString();
    EXPECT_TRUE(first.contains("\r\nAccept: text/event-stream\r\n"));
    // The body {"k":1} is seven bytes long. Matching the end of the request also shows that
    // nothing follows the body.
    EXPECT_TRUE(first.endsWith("Content-Length: 7\r\nConnection: close\r\n\r\n{\"k\":1}"))
        << first.toStdString();
    EXPECT_FALSE(first.contains("Injected")) << "a header value with a line break is not sent";
    // A 302 after a POST fetches the new place with GET, as browsers do.
    EXPECT_TRUE(server.requests[1].startsWith("GET /next?a=1 HTTP/1.1\r\n"))
        << server.requests[1].toStdString();
}

TEST(StreamFraming, ARedirectToAnotherOriginDropsALoginRequest) {
    RawServer other;
    RawServer server;
    // Same host but another port, which makes it another origin. A 307 keeps the method and would
    // repeat the request there as it was.
    server.replies.append({"HTTP/1.1 307 Moved\r\nLocation: " + other.url().toEncoded() + "\r\n\r\n"});
    HttpEngine engine(HttpEngineOptions{});
    HttpRequest request;
    request.path = server.url().toString();
    // The login that must not reach the other server.
    request.headers.set("Authorization", "Bearer secret");
    request.responseType = ResponseType::stream;
    try {
        run(engine.fetch(request));
        ADD_FAILURE() << "followed";
    } catch (const HttpFailure& f) {
        EXPECT_EQ(f.message(), QStringLiteral("Redirect to another origin refused"));
    }
    // The refusal must come before any contact: an error after sending would leave a request here.
    EXPECT_TRUE(other.requests.isEmpty());
}

TEST(StreamFraming, CancellingAnOpenStreamEndsIt) {
    RawServer server;
    // Without the closing chunk and with the connection held open, nothing on the server's side
    // ends this stream.
    server.replies.append({QByteArray(kChunkedHead) + "2\r\nok\r\n", /*close=*/false});
    HttpEngine engine(HttpEngineOptions{});
    HttpRequest request;
    request.path = server.url().toString();
    request.responseType = ResponseType::stream;
    HttpResponse resp = run(engine.fetch(request));
    QByteArray body;
    auto sub = resp.stream->listen([&](QByteArray b) { body += b; });
    // Waits for the first data, so that the cancel meets a stream in the middle of its body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return body == "ok"; }, 5000));
    sub.cancel();
    // The connection goes: the server sees its socket closed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // value(0) gives null when there is no socket, so the check then fails by timing out
            // instead of crashing.
            return server.findChildren<QTcpSocket*>().value(0) &&
                   server.findChildren<QTcpSocket*>().value(0)->state() != QAbstractSocket::ConnectedState;
        },
        5000));
}
