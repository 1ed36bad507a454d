#pragma once
// One connection of a ranged download, on a thread of its own: a block's answer is decrypted by
// OpenSSL straight from the socket into the writer's pieces, with no reply object, socket buffer,
// memory BIO or queued event per chunk in between (through the network access manager, and then
// through QSslSocket, those copies had cost more processor time than the decryption). The peer is
// verified as QSslSocket verifies it: the system's certificates and the configuration's, and the
// URL's host name or address. Each block is asked on a connection of its own; an answer that is
// not a 206 of exactly the asked bytes is left to the attempt, which then asks for the whole file
// in one plain request (that one follows redirects and reads any framing).
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QSslConfiguration;
class QSocketNotifier;
struct ssl_st;
struct ssl_ctx_st;

namespace tovik::app_update::fetch {

// Small pieces: the writer copies each into the page cache while it is still in the processor's
// cache (a mebibyte piece had gone cold by then, and the copy took three times as long).
constexpr qint64 kPiece = 64 * 1024;
constexpr qint64 kProgressStep = 1 << 20;        // progress is told about this often
constexpr qint64 kReadBuffer = qint64(8) << 20;  // what the plain request's reply holds before it pauses

inline QString longerText() {
    return QStringLiteral("The update is longer than the release says.");
}
inline QString shortText() {
    return QStringLiteral("The update ended before its length.");
}

// A stretch of the file: where it starts, how long it is, and how much of it (from its start) is
// on disk.
struct Block {
    qint64 start = 0, size = 0;
    std::atomic<qint64> written{0};
};

// Where a block's pieces go to be written (the download's writer).
class PieceSink {
  public:
    virtual void push(Block* block, qint64 offset, QByteArray bytes) = 0;
    // True while more may be pushed; false asks for a wake-up.
    virtual bool roomLeft() = 0;
    // A piece's buffer of kPiece bytes, reused where one is spare.
    virtual QByteArray take() = 0;

  protected:
    ~PieceSink() = default;
};

class RangedConnection final : public QObject {
  public:
    enum class End { done, unusable, failed };
    RangedConnection(const QUrl& url, const std::shared_ptr<QSslConfiguration>& ssl, qint64 total,
                     PieceSink& writer, std::atomic<qint64>& delivered);
    ~RangedConnection() override;

    // Set before the thread starts; called on this connection's thread.
    std::function<void(End, QString)> ended;  // once for each fetch
    std::function<void()> usable;             // the block's answer is a 206 of exactly its bytes
    std::function<void()> progressed;         // about every mebibyte

    // On this connection's thread.
    void fetch(Block* block);
    // The writer has room again.
    void resume();
    void drop();

    int _status = 0;  // of an unusable answer, for the log

  private:
    enum class Stage { connecting, handshake, request, head, body };
    bool makeContext();
    void connectTo(qsizetype index);
    void step();
    void wait(bool readable, bool writable);
    void failedCall(int result);
    void read();
    bool take(const char* data, qint64 size);
    bool landed(qint64 n);
    void push();
    bool headUsable();
    void closed(const QString& error);
    bool finish(End how, const QString& why);

    static constexpr qint64 kHeadCap = 64 * 1024;
    QUrl _url;
    std::shared_ptr<QSslConfiguration> _ssl;
    qint64 _total;
    PieceSink& _writer;
    std::atomic<qint64>& _delivered;
    ssl_ctx_st* _context = nullptr;  // for every block of this connection
    ssl_st* _tls = nullptr;
    int _fd = -1;
    QList<QHostAddress> _addresses;
    qsizetype _tried = 0;
    QSocketNotifier *_readable = nullptr, *_writable = nullptr;
    Stage _stage = Stage::connecting;
    Block* _block = nullptr;
    QByteArray _request, _head, _gathered;
    bool _inBody = false, _active = false;
    qint64 _sent = 0, _got = 0, _fill = 0, _at = 0;
};

}  // namespace tovik::app_update::fetch
