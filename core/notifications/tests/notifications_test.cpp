/*
 * Checks the notification service against a fake server, without touching the desktop of whoever
 * runs the tests. The parent test starts this same binary again under dbus-run-session, with an
 * environment variable set and a filter that selects the child test. That variable decides which
 * side does its work and which skips itself. The child registers the fake server on the private
 * bus, drives the service, and compares the recorded calls; the parent then judges the child by
 * its exit code and output.
 */
#include "core/notifications/notification_service.h"
#include "testing/helpers/event_loop.h"

#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

using namespace tovik;
using namespace tovik::core;

// Against a notification server of this test's own on a private session bus: the parent test
// re-runs this binary inside dbus-run-session as the child that does the work.
namespace {

const char* const kChildVar = "TOVIK_NOTIFICATIONS_CHILD";

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    struct Shown {
        QString app;
        quint32 replaces;
        QString summary, body;
    };
    QList<Shown> shown;
    int infoCalls = 0;

  public slots:
    // Answers as a real server does: a replaced notification keeps its id, a new one gets the next
    // count. The first call, with replaces 0, returns 1; a second with replaces 1 returns 1 again.
    quint32 Notify(const QString& app, quint32 replaces, const QString&, const QString& summary,
                   const QString& body, const QStringList&, const QVariantMap&, int) {
        shown.append({app, replaces, summary, body});
        return replaces ? replaces : quint32(shown.size());
    }
    // QtDBus sends the return value first and then each non-const reference parameter as a further
    // output, which gives the four strings that LocalNotifications::initialize expects in the
    // reply.
    QString GetServerInformation(QString& vendor, QString& version, QString& spec) {
        ++infoCalls;
        vendor = "test", version = "1", spec = "1.2";
        return "fake";
    }
};

TEST(NotificationService, ChannelAndIdentity) {
    EXPECT_EQ(NotificationService::channelId(), "tovik_com_channel");
    EXPECT_EQ(NotificationService::channelTitle(), "Tovik.com");
    EXPECT_EQ(NotificationService::channelDescription(), "Tovik.com");
}

TEST(NotificationService, ShowsPushedMessagesOnTheDesktopsServer) {
    // Keeps the child process from starting a child of its own if this test is ever selected
    // there.
    if (qEnvironmentVariableIsSet(kChildVar)) GTEST_SKIP();
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    if (session.isEmpty()) GTEST_SKIP() << "needs dbus-run-session (package dbus)";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVar, "1");
    child.setProcessEnvironment(env);
    // Puts stderr into the same stream, so a failure below prints everything the child wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(session,
                {"--", QCoreApplication::applicationFilePath(), "--gtest_filter=NotificationsChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: GoogleTest also exits with 0 when the test was skipped or
    // the filter matched nothing, and then it does not count one passed test.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(NotificationsChild, SetupOnceShowWithNotificationPartOnly) {
    if (!qEnvironmentVariableIsSet(kChildVar))
        GTEST_SKIP() << "runs inside dbus-run-session as the parent's child";
    // The server takes the well-known name on a connection of its own.
    QDBusConnection serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "server");
    FakeNotificationServer server;
    // The object is exported before the name is taken, so whoever finds the name also finds the
    // object behind it.
    ASSERT_TRUE(
        serverBus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService("org.freedesktop.Notifications"));

    NotificationService service(QDBusConnection::sessionBus());
    test::runSync(service.setupLocalNotifications());
    EXPECT_TRUE(service.initialized());
    test::runSync(service.setupLocalNotifications());  // a second setup does nothing
    EXPECT_EQ(server.infoCalls, 1);

    test::runSync(service.showNotification(RemoteMessage{std::nullopt, {{"chat", "42"}}}));
    // The data map alone must not lead to a Notify call.
    EXPECT_TRUE(server.shown.isEmpty());  // no notification part: nothing

    const RemoteNotification note{"Your answer is ready", "Open Tovik to read it.", false, false};
    test::runSync(service.showNotification(RemoteMessage{note, {{"chat", "42"}}}));
    ASSERT_EQ(server.shown.size(), 1);
    EXPECT_EQ(server.shown[0].app, "Tovik.com");
    EXPECT_EQ(server.shown[0].summary, "Your answer is ready");
    EXPECT_EQ(server.shown[0].body, "Open Tovik to read it.");
    EXPECT_EQ(server.shown[0].replaces, 0u);
    // The payload is found under the id computed from the note, and compact JSON has no spaces to
    // compare.
    EXPECT_EQ(service.payloadOf(NotificationService::identifierOf(note)),
              QStringLiteral("{\"chat\":\"42\"}"));
    // The same notification again replaces the one shown.
    test::runSync(service.showNotification(RemoteMessage{note, {}}));
    // The fake records replacements too, so the list grows to 2 while the second entry carries id
    // 1 from the first call.
    ASSERT_EQ(server.shown.size(), 2);
    EXPECT_EQ(server.shown[1].replaces, 1u);
}

}  // namespace

#include "notifications_test.moc"
