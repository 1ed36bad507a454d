/*
 * Sends a pushed message to the desktop's notification server over D-Bus and remembers what was
 * shown. A message's title and body are hashed to an id of our own; one map leads from that id to
 * the server's id, so a repeat replaces the earlier bubble, and another keeps the message's data
 * as JSON text. Calls are coroutines that suspend until the server replies or the timeout of 5000
 * ms passes. A failed call comes back as false or 0, not as an exception.
 */
#include "core/notifications/notification_service.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoroDBusPendingCall>

namespace tovik::core {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

LocalNotifications::LocalNotifications(QDBusConnection bus) : _bus(std::move(bus)) {}

QCoro::Task<bool> LocalNotifications::initialize() {
    if (!_bus.isConnected()) co_return false;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, "GetServerInformation");
    QDBusPendingReply<QString, QString, QString, QString> reply = co_await _bus.asyncCall(call, 5000);
    co_return reply.isValid();
}

// The streamed values must match Notify's D-Bus signature in order and type, hence the explicit
// quint32 and qint32. The empty string is the icon, the empty list the actions, the empty map the
// hints, and -1 leaves the display time to the server.
QCoro::Task<quint32> LocalNotifications::show(quint32 replaces, QString title, QString body,
                                              QString appName) {
    if (!_bus.isConnected()) co_return quint32(0);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    call << appName << replaces << QString() << title << body << QStringList() << QVariantMap() << qint32(-1);
    QDBusPendingReply<quint32> reply = co_await _bus.asyncCall(call, 5000);
    if (!reply.isValid()) {
        qDebug().noquote() << "NotificationService: the notification server refused:" << reply.error().name();
        co_return quint32(0);
    }
    co_return reply.value();
}

NotificationService& NotificationService::instance() {
    static NotificationService* service = new NotificationService;  // lives for the process
    return *service;
}

NotificationService::NotificationService(QDBusConnection bus) : _notifications(std::move(bus)) {}

// "Tovik.com" becomes "tovik.com", then "tovik_com", and with the suffix "tovik_com_channel".
QString NotificationService::channelId() {
    return appName().toLower().replace(QLatin1Char('.'), QLatin1Char('_')) + QStringLiteral("_channel");
}

QCoro::Task<void> NotificationService::setupLocalNotifications() {
    if (_initialized) co_return;
    // The desktop has no notification channels to create; the server needs no settings.
    co_await _notifications.initialize();
    _initialized = true;
}

// The data map takes no part: two messages with equal title, body and Android flag share one id,
// and the later one takes over the bubble and the stored payload.
int NotificationService::identifierOf(const RemoteNotification& n) {
    return int(qHash(n.title) ^ (qHash(n.body) * 31u) ^ (n.hasAndroidPart ? 0x5bd1e995u : 0u));
}

QCoro::Task<void> NotificationService::showNotification(RemoteMessage message) {
    // A message without a notification part shows nothing. (A sender's Android or Apple part is
    // not asked for: the desktop shows the notification part itself.)
    if (!message.notification) co_return;
    const RemoteNotification n = *message.notification;
    const int id = identifierOf(n);
    const QString payload = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(message.data)).toJson(QJsonDocument::Compact));
    // A 0 for an id not seen before asks the server for a new notification.
    const quint32 serverId =
        co_await _notifications.show(_serverIds.value(id, 0), n.title, n.body, appName());
    // Leaving here keeps both maps as they were, so an earlier notification under this id can
    // still be replaced and its payload read.
    if (serverId == 0) co_return;
    _serverIds.insert(id, serverId);
    _payloads.insert(id, payload);
}

// Looks up by the id from identifierOf, not by the one the server gave.
std::optional<QString> NotificationService::payloadOf(int identifier) const {
    const auto it = _payloads.constFind(identifier);
    if (it == _payloads.constEnd()) return std::nullopt;
    return *it;
}

QCoro::Task<void> firebaseMessagingBackgroundHandler(RemoteMessage message) {
    co_await NotificationService::instance().setupLocalNotifications();
    co_await NotificationService::instance().showNotification(std::move(message));
}

}  // namespace tovik::core
