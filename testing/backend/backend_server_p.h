#pragma once
// The server side proper, living on the server's thread: the listener, one HttpConnection per
// TCP connection, and a StreamWriter per streamed response.
#include "testing/backend/backend_state_p.h"
#include "testing/backend/multipart_parser.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tovik::backend {

class BackendServer : public QObject {
    Q_OBJECT
  public:
    explicit BackendServer(std::shared_ptr<BackendState> state);
    ~BackendServer() override;

    quint16 listenOn(quint16 port, QString* error);
    void notifyGates() { Q_EMIT gatesChanged(); }

  Q_SIGNALS:
    void gatesChanged();

  private:
    void onNewConnection();
    std::shared_ptr<BackendState> _state;
    QTcpServer _server;
};

class StreamWriter : public QObject {
    Q_OBJECT
  public:
    StreamWriter(QTcpSocket* socket, StreamScript script, std::shared_ptr<BackendState> state,
                 BackendServer* server, QObject* parent);
    void start() { step(); }
    void stopQuietly();

  Q_SIGNALS:
    void finished(bool complete);

  private:
    enum class Wait { None, Timer, Gate, Drain };
    void step();
    void writeBody(QByteArrayView bytes);
    void waitTimer(int ms);
    void finish(bool complete);
    // True once every byte has left and the settle time has passed; until then it arranges to be
    // called again.
    bool settledForClose();
    void cutOffNow();

    QTcpSocket* _socket;
    StreamScript _script;
    std::shared_ptr<BackendState> _state;
    QTimer _timer;
    Wait _wait = Wait::None;
    size_t _index = 0;
    bool _timerFired = false;
    qint64 _offset = 0;  // within the current Trickle or Generate step
    qint64 _written = 0;
    bool _done = false;
    bool _settled = false;
};

class HttpConnection : public QObject {
    Q_OBJECT
  public:
    HttpConnection(QTcpSocket* socket, std::shared_ptr<BackendState> state, BackendServer* server,
                   quint64 id);
    void abort();

  private:
    struct Body {
        qint64 limit = 0;
        QByteArray bytes;
        qint64 size = 0;
        bool truncated = false;
        qint64 cutAt = -1;  // the connection ends once this many body bytes arrived
        std::unique_ptr<QCryptographicHash> hash;
        std::unique_ptr<MultipartParser> multipart;
    };

    void onReadyRead();
    void process();
    void scheduleProcess();
    void beginBody();
    BackendRequest finishRequest();
    void respond(BackendResponse response, int index, bool keepAlive);
    void writeResponse(const BackendResponse& response, int index, bool keepAlive);
    void responseDone(int index, bool complete, bool keepAlive);
    void failRequest(int status, const QByteArray& message);
    void closeAfterReading();
    QByteArray headBytes(const BackendResponse& r, bool keepAlive, const QByteArray& framing) const;

    QTcpSocket* _socket;
    std::shared_ptr<BackendState> _state;
    BackendServer* _server;
    quint64 _id;
    HttpRequestParser _parser;
    Body _body;
    bool _sentContinue = false;
    bool _busy = false;
    bool _headRequest = false;
    bool _processQueued = false;
    bool _closing = false;
    bool _shutDown = false;
    StreamWriter* _writer = nullptr;
};

}  // namespace tovik::backend
