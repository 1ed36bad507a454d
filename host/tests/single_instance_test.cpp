/*
 * Tests the local socket through which a later start passes its URLs to the instance already
 * running. A SingleInstance listens on a path and emits urlsReceived for each well-formed message,
 * while the static handOver connects as the client and reports Delivered or NoInstance. The server
 * works on the test's own thread, so a blocking client has to run on another one while waitUntil
 * keeps this one going. Other tests check which folders socketPath accepts; they change
 * environment variables of the whole process and restore them at the end.
 */
#include "host/single_instance.h"
#include "host/tests/channel_call.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>

namespace tovik::host {
namespace {

using testing::waitUntil;

// handOver blocks, so it runs on another thread while this one serves.
SingleInstance::HandOver handOverAsync(const QString& path, const QStringList& urls) {
    // The capture by value gives the thread its own copies of the path and the URLs.
    auto result = std::async(std::launch::async, [=] { return SingleInstance::handOver(path, urls); });
    // A wait of zero only asks whether the result is there, which leaves this thread free to serve
    // the connection between two asks. Calling get() straight away would block the very thread
    // that has to answer.
    waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
    return result.get();
}

void restore(const char* name, const QByteArray& value) {
    // qgetenv returns a null array for a variable that was not set, so null removes the variable
    // again instead of leaving it set but empty.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    // Must stay above path, whose initialiser uses it: members are built in the order of their
    // declaration.
    QTemporaryDir tmp;
    QString path = tmp.filePath("instance.sock");
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsUrlsToTheRunningOne) {
    // Nothing listens yet, so the caller learns that it is the first instance.
    EXPECT_EQ(SingleInstance::handOver(path, {"myapp://x"}), SingleInstance::HandOver::NoInstance);

    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask 077 keeps the bits of the group and of others: a mode of 0600 gives 0, while 0660
    // would give 060 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u) << "socket open to other users";

    QSignalSpy received(&first, &SingleInstance::urlsReceived);
    EXPECT_EQ(handOverAsync(path, {"myapp://auth?code=x", "myapp://b"}), SingleInstance::HandOver::Delivered);
    // A start without URLs is delivered too and emits an empty list. Each call ends before the
    // next begins, so the two signals have a fixed order.
    EXPECT_EQ(handOverAsync(path, {}), SingleInstance::HandOver::Delivered);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0][0].toStringList(), (QStringList{"myapp://auth?code=x", "myapp://b"}));
    EXPECT_TRUE(received[1][0].toStringList().isEmpty());
}

TEST_F(SingleInstanceTest, MalformedMessagesAreDroppedAndTheServerGoesOn) {
    SingleInstance first(path);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &SingleInstance::urlsReceived);

    // Builds the start of a message: the four bytes "TVK1", then the length as four bytes, highest
    // first. A length of 7 becomes 00 00 00 07.
    auto header = [](quint32 length) {
        QByteArray h("TVK1");
        for (int shift = 24; shift >= 0; shift -= 8) h.append(char((length >> shift) & 0xff));
        return h;
    };
    // In turn: a wrong start, a length one above the limit, an object instead of an array, an
    // array holding a number, five bytes of valid JSON followed by extra ones, JSON cut off after
    // three bytes, and an empty array with more behind it.
    const QByteArray bad[] = {
        QByteArray("GARBAGE!GARBAGE!"),  header(SingleInstance::kMaxMessageBytes + 1) + QByteArray(16, 'x'),
        header(7) + "{\"a\":1}",         header(3) + "[1]",
        header(5) + "[\"a\"" + "]extra", header(3) + "[\"a",
        header(2) + "[]" + "more",
    };
    for (const QByteArray& message : bad) {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        socket.flush();
        // The client never closes the connection itself, so reaching this state means that the
        // server ended it.
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }))
            << message.toStdString();
        EXPECT_FALSE(socket.readAll().startsWith("OK"));
    }
    EXPECT_EQ(received.size(), 0);
    // The same server object must still take a good message after all the bad ones, and that
    // message is the only one to emit a signal.
    EXPECT_EQ(handOverAsync(path, {"myapp://ok"}), SingleInstance::HandOver::Delivered);
    EXPECT_TRUE(waitUntil([&] { return received.size() == 1; }));
}

TEST_F(SingleInstanceTest, ALeftoverSocketFileIsReplaced) {
    // A plain file takes the place of a socket that an ended process left behind. Nobody answers
    // on it, so handOver reports NoInstance, and listen() then has to clear the path before it can
    // use it.
    QFile leftover(path);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_EQ(SingleInstance::handOver(path, {}), SingleInstance::HandOver::NoInstance);
    SingleInstance first(path);
    EXPECT_TRUE(first.listen());
    EXPECT_EQ(handOverAsync(path, {}), SingleInstance::HandOver::Delivered);
}

TEST_F(SingleInstanceTest, TheDefaultSocketLivesInAPrivateFolderNamedForTheUser) {
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedOverride = qgetenv("TOVIK_INSTANCE_SOCKET");
    qunsetenv("TOVIK_INSTANCE_SOCKET");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path()));
    // Made beforehand with 0755, so the check for 0700 below shows that socketPath also tightens a
    // folder that already exists, and does more than build a name.
    ASSERT_EQ(::mkdir(QFile::encodeName(tmp.filePath("tovik")).constData(), 0755), 0);

    const QString socket = SingleInstance::socketPath();
    EXPECT_EQ(socket, tmp.filePath(QStringLiteral("tovik/tovik-%1.sock").arg(::getuid())));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(tmp.filePath("tovik")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An override passes the same check, and its folder is never made or changed.
    qputenv("TOVIK_INSTANCE_SOCKET", QFile::encodeName(tmp.filePath("y.sock")));
    // Accepted because QTemporaryDir creates its folder for the owner alone.
    EXPECT_EQ(SingleInstance::socketPath(), tmp.filePath("y.sock"));
    qputenv("TOVIK_INSTANCE_SOCKET", "/x/y.sock");
    EXPECT_EQ(SingleInstance::socketPath(), QString());
    // Opens up the folder that the default path had tightened to 0700. Named by an override, the
    // same folder is refused with an empty path.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.filePath("tovik")).constData(), 0755), 0);
    qputenv("TOVIK_INSTANCE_SOCKET", QFile::encodeName(tmp.filePath("tovik/y.sock")));
    EXPECT_EQ(SingleInstance::socketPath(), QString());

    restore("XDG_RUNTIME_DIR", savedRuntime);
    restore("TOVIK_INSTANCE_SOCKET", savedOverride);
}

// Without a runtime folder every user has a folder of their own in the temporary folder; one that
// someone else made first is refused, not shared.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheTemporaryFolderIsPerUser) {
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedOverride = qgetenv("TOVIK_INSTANCE_SOCKET");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("TOVIK_INSTANCE_SOCKET");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    // The user's number is in the folder's name as well as the socket's: for user 1000 the path
    // ends in tovik-1000/tovik-1000.sock.
    const QString dir = tmp.filePath(QStringLiteral("tovik-%1").arg(::getuid()));
    EXPECT_EQ(SingleInstance::socketPath(), dir + QStringLiteral("/tovik-%1.sock").arg(::getuid()));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("tovik")));
    if (::getuid() == 0) {  // another owner can be had only as root
        // Root could still write to this folder, so the empty path that follows comes from the
        // check of its owner, not from a failed access.
        ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
        EXPECT_EQ(SingleInstance::socketPath(), QString());
    }
    restore("XDG_RUNTIME_DIR", savedRuntime);
    restore("TOVIK_INSTANCE_SOCKET", savedOverride);
    restore("TMPDIR", savedTmp);
}

// A process of another user that reaches the socket (here: made reachable on purpose) is dropped
// unread, before its URLs could reach the window.
TEST_F(SingleInstanceTest, APeerOfAnotherUserIsDropped) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // In the temporary folder every test process shares: this process's own is closed to others.
    QTemporaryDir reachable(qEnvironmentVariable("TOVIK_TEST_SHARED_TMPDIR", QDir::tempPath()) +
                            QStringLiteral("/tovik-peer-XXXXXX"));
    ASSERT_TRUE(reachable.isValid());
    // Hides the fixture's path, whose folder other users cannot enter.
    const QString path = reachable.filePath("instance.sock");
    SingleInstance server(path);
    ASSERT_TRUE(server.listen());
    QSignalSpy received(&server, &SingleInstance::urlsReceived);
    // 0711 lets other users pass through the folder without listing it, and connecting to a socket
    // needs write permission on its file, hence 0777 below. With both open, file permissions no
    // longer stop the other user. The socket's mode can be set only after listen() has created it.
    ASSERT_EQ(::chmod(QFile::encodeName(reachable.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    // The group is changed before the user, since a process that has given up root may no longer
    // change its group. The path goes in as a quoted literal: it is written as a JSON array of one
    // string, and mid(1) and chopped(1) take off the brackets.
    const QString script =
        QStringLiteral(
            "import os, socket, json, struct\n"
            "os.setgid(65534); os.setuid(65534)\n"
            "s = socket.socket(socket.AF_UNIX); s.connect(%1)\n"
            "b = json.dumps(['myapp://x']).encode()\n"
            "s.settimeout(5)\n"
            // The server may drop the connection before the message is out: the send then fails
            // with a broken pipe, which is the same refusal as a read that finds the end.
            "try:\n"
            "  s.sendall(b'TVK1' + struct.pack('>I', len(b)) + b)\n"
            "  print(s.recv(2).decode() or 'closed')\n"
            "except (BrokenPipeError, ConnectionResetError):\n  print('closed')\n"
            "except socket.timeout:\n  print('left open')\n")
            .arg(QString::fromLatin1(QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1));
    // The QProcess is created, started and waited for on the worker thread, while this thread runs
    // the server that the script connects to. Error output is appended, so a script that fails in
    // some other way cannot pass for "closed".
    auto child = std::async(std::launch::async, [&] {
        QProcess p;
        p.start("/usr/bin/python3", {"-c", script});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() +
               QString::fromUtf8(p.readAllStandardError());
    });
    waitUntil([&] { return child.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
    EXPECT_EQ(child.get().toStdString(), "closed");
    EXPECT_EQ(received.count(), 0);
    // This user's own start still gets through.
    EXPECT_EQ(handOverAsync(path, {"myapp://y"}), SingleInstance::HandOver::Delivered);
}

}  // namespace
}  // namespace tovik::host
