#pragma once
// The redirect a desktop application receives on the loopback interface: a listener on 127.0.0.1
// (a free port) whose address is the sign-in's redirect URI. The provider's redirect lands on a
// page this process serves, so no custom scheme goes through the system's URL opener (which
// refuses some, such as one with digits). The page waits for the application to finish the
// sign-in ("close" on the browser-tab channel, or the sign-in's end), then closes its tab by script
// where the browser allows it and otherwise says "You can close this tab".
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace tovik::auth {

class LoopbackRedirect : public QObject {
  public:
    explicit LoopbackRedirect(QObject* parent = nullptr);
    ~LoopbackRedirect() override;

    // Listens on 127.0.0.1 only; false when no port could be had.
    bool listen();
    // "http://127.0.0.1:<port>/".
    QString redirectUri() const;
    // The first request for "/" with a query, as the full address it was sent to; once.
    std::function<void(const QUrl&)> onRedirect;

    // Makes the sign-in's tab known under `match` (what its tab watcher sends), so that the host's
    // "remember" finds it and "close" finishes it; it stays known while this object lives.
    void registerTab(const QString& match);
    // Tells the page in the tab to close itself: its wait is answered (now or when it asks).
    void finishTab();
    bool isTabFinished() const { return _finished; }

    // The page the redirect lands on.
    QByteArray finishedPage() const;

  private:
    void serve(QTcpSocket* socket);
    QTcpServer* _server;
    QString _key;  // the page's own wait is "/close?key=<key>"
    QList<QPointer<QTcpSocket>> _waiting;
    bool _delivered = false;
    bool _finished = false;
    int _tab = 0;
};

}  // namespace tovik::auth
