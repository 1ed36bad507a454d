#pragma once
// Shows a pushed message as a local notification of the desktop (org.freedesktop.Notifications
// over the session bus). Nothing in the application obtains the instance or registers the
// background handler yet, so the service stays idle until push messaging is wired up.

#include <QCoroTask>
#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tovik::core {

// The parts of a pushed message this service reads.
struct RemoteNotification {
    QString title;
    QString body;
    bool hasAndroidPart = false;  // what a push from a phone-oriented sender may carry
    bool hasApplePart = false;
};

struct RemoteMessage {
    std::optional<RemoteNotification> notification;
    QVariantMap data;
};

// The desktop's notification server.
class LocalNotifications {
  public:
    explicit LocalNotifications(QDBusConnection bus = QDBusConnection::sessionBus());
    // Reaches the server; false when there is none on the bus.
    QCoro::Task<bool> initialize();
    // The server's id of the shown notification (0 when it could not be shown).
    QCoro::Task<quint32> show(quint32 replaces, QString title, QString body, QString appName);

  private:
    QDBusConnection _bus;
};

class NotificationService {
  public:
    static NotificationService& instance();
    explicit NotificationService(QDBusConnection bus = QDBusConnection::sessionBus());

    static QString appName() { return QStringLiteral("Tovik.com"); }
    // "tovik_com_channel"
    static QString channelId();
    static QString channelTitle() { return appName(); }
    static QString channelDescription() { return appName(); }

    bool initialized() const { return _initialized; }
    QCoro::Task<void> setupLocalNotifications();
    QCoro::Task<void> showNotification(RemoteMessage message);
    // The payload (the data map's text form) of a notification this service showed, by its id.
    std::optional<QString> payloadOf(int identifier) const;

    // The id a message's notification part is shown under.
    static int identifierOf(const RemoteNotification& notification);

  private:
    LocalNotifications _notifications;
    bool _initialized = false;
    QHash<int, quint32> _serverIds;
    QHash<int, QString> _payloads;
};

// Runs setup and display for one message (what a push background handler would call).
QCoro::Task<void> firebaseMessagingBackgroundHandler(RemoteMessage message);

}  // namespace tovik::core
