#pragma once
// The in-process transport between the host executable and the application library. The host owns one
// InProcessMessenger and installs its channel handlers on hostSide(); it hands appSide() to the library,
// whose entry point makes it the library's default messenger. A call sent on one side reaches the handler
// that the other side set for the channel, so a channel can carry calls both ways.
//
// Calls and answers are delivered through this object's event loop (never inside send or the answering
// call); a handler may answer from any thread, the answer still arrives on this object's thread. Calls
// pending when the messenger is destroyed are never answered.

#include "platform/channels/method_channel.h"

#include <QHash>
#include <QObject>

namespace tovik {

class InProcessMessenger : public QObject {
    Q_OBJECT
  public:
    explicit InProcessMessenger(QObject* parent = nullptr);
    ~InProcessMessenger() override;

    BinaryMessenger* hostSide() { return &m_host; }
    BinaryMessenger* appSide() { return &m_app; }

  private:
    class Side : public BinaryMessenger {
      public:
        Side(InProcessMessenger* owner, Side* peer) : m_owner(owner), m_peer(peer) {}
        void send(const QString& channel, const MethodCall& call, Reply reply) override;
        void setHandler(const QString& channel, Handler handler) override;

      private:
        friend class InProcessMessenger;
        InProcessMessenger* m_owner;
        Side* m_peer;
        QHash<QString, std::shared_ptr<Handler>> m_handlers;
    };

    Side m_host{this, &m_app};
    Side m_app{this, &m_host};
};

}  // namespace tovik
