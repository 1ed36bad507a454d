/*
 * Serves the sign-in tab calls away from the main thread. handle reads the match and queues the
 * call to a worker object, whose thread runs serve for one call after another; the answer is then
 * queued to the application object, so the reply runs on that object's thread. serve asks known,
 * which prefers a lookup set by the host over this process's SignInTabs.
 */
#include "host/oauth_browser_tab_channel.h"

#include "platform/channels/sign_in_tabs.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tovik::host {

OAuthBrowserTabChannel::OAuthBrowserTabChannel(std::function<void()> bringToFront, QObject* parent)
    : QObject(parent), _bringToFront(std::move(bringToFront)), _worker(new QObject) {
    _queue.setObjectName(QString::fromLatin1(kQueueName));
    _worker->moveToThread(&_queue);
    connect(&_queue, &QThread::finished, _worker, &QObject::deleteLater);
    _queue.start();
}

OAuthBrowserTabChannel::~OAuthBrowserTabChannel() {
    // Waiting lets a call already being served finish, since the queued work uses this object's
    // members.
    _queue.quit();
    _queue.wait();
}

bool OAuthBrowserTabChannel::isValidMatch(const QString& match) {
    // A missing or non-text match arrives here empty and fails on its length, so handle needs no
    // check of its own.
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
        _worker,
        [this, method = call.method, match, reply = std::move(reply)] {
            const MethodResult result = serve(method, match);
            // Queued to the application, not to this channel, so an answer can still arrive after
            // the channel is gone.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [reply, result] { reply(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

OAuthBrowserTabChannel::SignInTabLookup OAuthBrowserTabChannel::libraryTabs(int (*entry)(const char*,
                                                                                         const QString*)) {
    return [entry](const QString& method, const QString& match) {
        return entry(method.toLatin1().constData(), &match) == 1;
    };
}

bool OAuthBrowserTabChannel::known(const QString& method, const QString& match) const {
    if (_tabs) return _tabs(method, match);
    return method == u"close" ? SignInTabs::instance().finish(match) : SignInTabs::instance().contains(match);
}

MethodResult OAuthBrowserTabChannel::serve(const QString& method, const QString& match) {
    // Checked before the method, so an unknown method with a bad match answers "unsupported", not
    // notImplemented.
    if (!isValidMatch(match)) return MethodResult::error(QStringLiteral("unsupported"));
    // A tab is known when its sign-in ends on a page this process serves (the loopback redirect):
    // that page closes itself when told. Any other tab cannot be reached from here.
    if (method == u"remember")
        return known(method, match) ? MethodResult::success()
                                    : MethodResult::error(QStringLiteral("unsupported"));
    if (method == u"close") {
        // The result is ignored: the window is raised and the call succeeds even for an unknown
        // tab.
        known(method, match);
        if (_bringToFront) _bringToFront();
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

}  // namespace tovik::host
