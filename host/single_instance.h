#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace tovik::host {

// One running instance per user. The first start serves a local socket in a user-private runtime
// folder; a later start hands its URL arguments to it (an empty list only raises its window) and ends.
//
// Wire form of a hand-over: "TVK1", a 4-byte big-endian length, then that many bytes of a UTF-8 JSON
// array of texts; the server answers "OK" once it took the list. Anything else is dropped unread.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxMessageBytes = 64 * 1024;

    enum class HandOver { NoInstance, Delivered, Failed };

    // The socket path: TOVIK_INSTANCE_SOCKET when set (in a folder that is already private), else
    // "tovik-<uid>.sock" in a private folder under the user's runtime directory, or without one
    // "tovik-<uid>" in the temporary folder. Empty when no private folder can be had. Either end of
    // a connection talks only to a peer of the same user.
    static QString socketPath();

    // Hands `urls` to the instance serving `path`, waiting at most `timeoutMs` for its answer.
    static HandOver handOver(const QString& path, const QStringList& urls, int timeoutMs = 5000);

    explicit SingleInstance(QString path, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts serving `path` (user-only permissions); a socket left by an instance that is gone is replaced.
    bool listen();

  signals:
    void urlsReceived(const QStringList& urls);

  private:
    void accept();
    void read(QLocalSocket* socket);

    QString _path;
    QLocalServer* _server;
};

}  // namespace tovik::host
