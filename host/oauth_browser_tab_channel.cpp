#include "host/oauth_browser_tab_channel.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tovik::host {

OAuthBrowserTabChannel::OAuthBrowserTabChannel(std::function<void()> bringToFront, QObject* parent)
    : QObject(parent), bringToFront_(std::move(bringToFront)), worker_(new QObject) {
    queue_.setObjectName(QString::fromLatin1(kQueueName));
    worker_->moveToThread(&queue_);
    connect(&queue_, &QThread::finished, worker_, &QObject::deleteLater);
    queue_.start();
}

OAuthBrowserTabChannel::~OAuthBrowserTabChannel() {
    queue_.quit();
    queue_.wait();
}

bool OAuthBrowserTabChannel::isValidMatch(const QString& match) {
    if (match.size() < 8 || match.size() > 200) return false;
    for (QChar c : match) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '.' || u == '_' || u == '-';
        if (!ok) return false;
    }
    return true;
}

void OAuthBrowserTabChannel::handle(const MethodCall& call, MethodChannel::Reply reply) {
    QString match;
    if (call.arguments.metaType().id() == QMetaType::QVariantMap) {
        const QVariant value = call.arguments.toMap().value(QStringLiteral("match"));
        if (value.metaType().id() == QMetaType::QString) match = value.toString();
    }
    QMetaObject::invokeMethod(
        worker_,
        [this, method = call.method, match, reply = std::move(reply)] {
            const MethodResult result = serve(method, match);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [reply, result] { reply(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

MethodResult OAuthBrowserTabChannel::serve(const QString& method, const QString& match) {
    if (!isValidMatch(match)) return MethodResult::error(QStringLiteral("unsupported"));
    if (method == u"remember") return MethodResult::error(QStringLiteral("unsupported"));
    if (method == u"close") {
        if (bringToFront_) bringToFront_();
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

}  // namespace tovik::host
