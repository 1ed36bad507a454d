#pragma once
// The local stand-in of the maker's services: an HTTP/1.1 server on 127.0.0.1 that tests start
// on a free port and feed with routes, queued answers and stream scripts, and that records every
// request it received. It runs on the thread that calls `listen` (one event loop with the test)
// or on a thread of its own (`startInThread`, for blocking clients).
//
//   Backend backend;
//   backend.route("GET", "/api/items/:id", [](const BackendRequest& r) {
//       return BackendResponse::json({{"id", r.params["id"].toStdString()}});
//   });
//   backend.enqueue("GET", "/search", BackendResponse::events(StreamScript().event("done", "")));
//   const quint16 port = backend.listen();
#include "testing/backend/backend_request.h"
#include "testing/backend/backend_response.h"
#include "testing/backend/stream_script.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace tovik::backend {

class BackendServer;
struct BackendState;

class Backend : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<BackendResponse(const BackendRequest&)>;

    explicit Backend(QObject* parent = nullptr);
    ~Backend() override;

    // Listens on 127.0.0.1 (`port` 0 picks a free one) on the calling thread's event loop.
    // Returns the port, or 0 when listening failed (`errorString` says why).
    quint16 listen(quint16 port = 0);
    // The same on a thread of its own; handlers then run on that thread.
    quint16 startInThread(quint16 port = 0);
    // Closes the listener and every connection (streams in flight are cut). Also done on destruction.
    void stop();

    bool isListening() const;
    quint16 port() const { return _port; }
    QString errorString() const { return _error; }
    QUrl baseUrl() const;                         // "http://127.0.0.1:<port>/"
    QUrl url(const QString& pathAndQuery) const;  // base URL plus a path such as "/health?x=1"

    // Routes: `method` ("GET", "POST", ... or "*" for any) and a pattern of literal segments,
    // ":name" parameters and a last "*rest". The latest registration that matches wins, so a
    // test can replace a default route.
    void route(const QByteArray& method, const QString& pattern, Handler handler);
    // Canned answers for a route, one per call in order, before its handler (if any) answers
    // again. A route with only queued answers and none left falls through to older routes.
    void enqueue(const QByteArray& method, const QString& pattern, BackendResponse response);
    void clearRoutes();

    // Every request received, in order (also those answered 404).
    QList<BackendRequest> requests() const;
    BackendRequest request(int index) const;
    int requestCount() const;
    // Requests to one decoded path (any method when `method` is empty).
    QList<BackendRequest> requestsTo(const QString& path, const QByteArray& method = {}) const;
    void clearRequests();
    int connectionCount() const;  // TCP connections accepted so far

    // Delays in stream scripts and `afterDelay` are multiplied by this (0 makes them immediate).
    void setTimeScale(double scale);
    double timeScale() const;
    // Bodies and multipart parts keep at most this many bytes (their size and SHA-256 are always
    // known); JSON and form fields are read only from a body kept whole.
    void setBodyLimit(qint64 bytes);

    // Gates of stream scripts: a script that reaches `gate(name)` waits until it is opened. Open
    // gates stay open until closed.
    void openGate(const QString& name);
    void closeGate(const QString& name);

    // The next `times` requests to `path` (decoded, no query) lose their connection once
    // `afterBytes` bytes of their body have arrived: an upload cut mid-way, never answered nor
    // recorded. (A client may send a request again on a new connection once.)
    void cutNextBody(const QString& path, qint64 afterBytes, int times = 1);

  Q_SIGNALS:
    // Emitted on the server's thread once a request has been read whole and recorded.
    void requestReceived(int index);
    // A response was written out (`complete`) or ended early (cut-off, client went away).
    void responseFinished(int index, bool complete);

  private:
    friend class BackendServer;
    friend class HttpConnection;
    std::shared_ptr<BackendState> _state;
    BackendServer* _server = nullptr;
    class QThread* _thread = nullptr;
    quint16 _port = 0;
    QString _error;
};

}  // namespace tovik::backend
