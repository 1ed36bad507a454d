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
    std::shared_ptr<BackendState> m_state;
    QTcpServer m_server;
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

    QTcpSocket* m_socket;
    StreamScript m_script;
    std::shared_ptr<BackendState> m_state;
    QTimer m_timer;
    Wait m_wait = Wait::None;
    size_t m_index = 0;
    bool m_timerFired = false;
    qint64 m_offset = 0;  // within the current Trickle or Generate step
    qint64 m_written = 0;
    bool m_done = false;
    bool m_settled = false;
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

    QTcpSocket* m_socket;
    std::shared_ptr<BackendState> m_state;
    BackendServer* m_server;
    quint64 m_id;
    HttpRequestParser m_parser;
    Body m_body;
    bool m_sentContinue = false;
    bool m_busy = false;
    bool m_headRequest = false;
    bool m_processQueued = false;
    bool m_closing = false;
    bool m_shutDown = false;
    StreamWriter* m_writer = nullptr;
};

}  // namespace tovik::backend
