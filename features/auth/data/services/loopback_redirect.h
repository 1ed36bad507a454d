#pragma once
// The redirect a desktop application receives on the loopback interface: a listener on 127.0.0.1
// (a free port) whose address is the sign-in's redirect URI. The provider's redirect lands on a
// page this process serves, so no custom scheme goes through the system's URL opener (which
// refuses some, such as one with digits). The page closes its tab by script where the browser
// allows it and otherwise says "You can close this tab".
#include <QObject>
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

    static QByteArray finishedPage();

  private:
    void serve(QTcpSocket* socket);
    QTcpServer* _server;
    bool _delivered = false;
};

}  // namespace tovik::auth
