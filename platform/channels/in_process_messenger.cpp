#include "platform/channels/in_process_messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>

namespace tovik {
namespace {

// Guards one call's answer: the first answer wins and is posted to the messenger's thread; a handler that
// lets go of the reply without answering gets an error sent for it, so the caller is never left waiting.
class PendingReply {
  public:
    PendingReply(QObject* target, QString channel, BinaryMessenger::Reply reply)
        : m_target(target), m_channel(std::move(channel)), m_reply(std::move(reply)) {}
    ~PendingReply() {
        answer(MethodResult::error(
            QStringLiteral("error"),
            QStringLiteral("The handler of channel %1 dropped the call without answering").arg(m_channel)));
    }
    void answer(const MethodResult& result) {
        if (m_answered.exchange(true)) return;
        QPointer<QObject> target = m_target;
        // Once the application object goes no answer posted is delivered, and Qt deletes the calls
        // that never ran while it holds the lock a post takes: posting from here would wait forever.
        if (!target || QCoreApplication::closingDown()) return;
        QMetaObject::invokeMethod(
            target, [reply = std::move(m_reply), result] { reply(result); }, Qt::QueuedConnection);
    }

  private:
    QPointer<QObject> m_target;
    QString m_channel;
    BinaryMessenger::Reply m_reply;
    std::atomic_bool m_answered{false};
};

}  // namespace

InProcessMessenger::InProcessMessenger(QObject* parent) : QObject(parent) {}

InProcessMessenger::~InProcessMessenger() = default;

void InProcessMessenger::Side::send(const QString& channel, const MethodCall& call, Reply reply) {
    auto pending = std::make_shared<PendingReply>(m_owner, channel, std::move(reply));
    QMetaObject::invokeMethod(
        m_owner,
        [peer = m_peer, channel, call, pending] {
            const std::shared_ptr<Handler> handler = peer->m_handlers.value(channel);
            if (!handler) {
                pending->answer(MethodResult::notImplemented());
                return;
            }
            // An exception must not unwind into the event loop; it becomes the call's error answer.
            try {
                (*handler)(call, [pending](const MethodResult& result) { pending->answer(result); });
            } catch (const std::exception& e) {
                pending->answer(MethodResult::error(QStringLiteral("error"), QString::fromUtf8(e.what())));
            } catch (...) {
                pending->answer(MethodResult::error(QStringLiteral("error")));
            }
        },
        Qt::QueuedConnection);
}

void InProcessMessenger::Side::setHandler(const QString& channel, Handler handler) {
    if (handler)
        m_handlers.insert(channel, std::make_shared<Handler>(std::move(handler)));
    else
        m_handlers.remove(channel);
}

}  // namespace tovik
