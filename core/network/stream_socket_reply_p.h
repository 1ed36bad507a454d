#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

class QAbstractSocket;
class QNetworkAccessManager;

namespace tovik::core {

// A streamed HTTP/1.1 answer read from our own socket. Qt's reply ends a chunked body whose
// connection was reset without its last chunk as if it were complete, so a cut event stream
// would read as a finished answer; reading the framing here makes every cut an error.
// Behaves as a QNetworkReply for the engine: status and headers, readyRead, redirected /
// redirectAllowed (user-verified redirects only), upload and download progress, abort().
class StreamSocketReply : public QNetworkReply {
  public:
    StreamSocketReply(const QNetworkRequest& request, QByteArray verb, QByteArray payload,
                      QNetworkAccessManager* manager);
    ~StreamSocketReply() override;

    // Whether this reply can carry a request to `url` through `manager` (plain or TLS, no proxy).
    static bool canCarry(const QUrl& url, const QNetworkAccessManager& manager);

    void abort() override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    enum class Stage { statusLine, headers, body, trailers, done };
    enum class Framing { none, length, chunked, close };
    enum class ChunkStep { size, data, dataEnd };

    void connectTo(const QUrl& url);
    void sendRequest();
    void onReadable();
    void onClosed();
    void onSocketError(int error);
    bool parse();
    bool takeLine(QByteArray* line);
    bool headersDone();
    bool readBody();
    void follow(const QUrl& target);
    void complete();
    void fail(NetworkError code, const QString& text);
    void dropSocket();

    QByteArray _verb;
    QByteArray _payload;
    QPointer<QAbstractSocket> _socket;
    QByteArray _in;    // received, not yet parsed
    QByteArray _body;  // decoded body, not yet read
    Stage _stage = Stage::statusLine;
    Framing _framing = Framing::none;
    ChunkStep _chunkStep = ChunkStep::size;
    qint64 _remaining = 0;  // of the declared length or the current chunk
    qint64 _received = 0;
    qint64 _total = -1;
    int _status = 0;
    QByteArray _reason;
    QList<std::pair<QByteArray, QByteArray>> _headers;
    qint64 _headerBytes = 0;
    qint64 _written = 0;
    int _redirects = 0;
    bool _redirectAllowed = false;
};

}  // namespace tovik::core
