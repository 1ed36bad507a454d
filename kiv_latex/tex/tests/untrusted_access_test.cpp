// Links, graphics and HTML attributes never become active nodes, and parsing them opens no file
// and no socket: an inotify watch sees the named files, the socket count stays the same, and a
// loopback listener that the addresses name is never connected to.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace untrusted_access_test {

int socketCount() {
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& f : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(f)).contains(QLatin1StringView("socket:"))) ++n;
    return n;
}


TEST(UntrustedContent, NoActiveNodeAndNoAccess) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Files of our own: a system file such as /etc/passwd is opened by other processes at any time.
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    for (const QString& path : {picture, secret}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    for (const QString& path : {picture, secret})
        ASSERT_GE(inotify_add_watch(watch, path.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS), 0);
    // Listening on 127.0.0.1 at a port of its own choosing, without blocking on accept.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString server = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));
    const int sockets = socketCount();

    const QString inputs[] = {
        QStringLiteral("\\href{javascript:alert(1)}{x}"),
        QStringLiteral("\\url{javascript:alert(1)}"),
        QStringLiteral("\\includegraphics{%1}").arg(secret),
        QStringLiteral("\\includegraphics[width=1cm]{%1}").arg(picture),
        QStringLiteral("\\href{%1}{\\includegraphics{%2}}").arg(server, picture),
        QStringLiteral("\\includegraphics{%1pic.png}\\url{%1}").arg(server),
        QStringLiteral("\\htmlStyle{background:url(%1)}{x}").arg(server),
        QStringLiteral("\\htmlData{a=b}{x}\\htmlId{i}{x}\\htmlClass{c}{x}"),
    };
    for (Strict strict : {Strict::ignore, Strict::warn, Strict::error}) {
        ParseOptions o;
        o.strict = strict;
        for (const QString& in : inputs) {
            const ParseResult r = parseLatex(in, o);
            NodeTree::Walker w(r.tree(), r.root());
            NodeTree::Event ev;
            while (w.next(ev)) {
                const NodeKind k = r.tree().node(ev.node).kind;
                EXPECT_TRUE(k != NodeKind::link && k != NodeKind::graphics && k != NodeKind::html)
                    << in.toStdString() << ": " << kindText(k).toStdString();
            }
            bool warned = false;
            for (const Diagnostic& d : r.diagnostics()) warned = warned || d.code == u"untrusted";
            EXPECT_TRUE(warned) << in.toStdString();
        }
    }
    char buffer[4096];
    const ssize_t events = read(watch, buffer, sizeof buffer);
    EXPECT_LE(events, 0) << "a named file was opened while parsing";
    EXPECT_EQ(socketCount(), sockets);
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "a connection reached the loopback listener";
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    // The listener is live: a connection of our own is seen.
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int accepted = accept(listener, nullptr, nullptr);
    EXPECT_GE(accepted, 0);
    if (accepted >= 0) close(accepted);
    close(client);
    close(listener);
    // The watch is live: opening the picture ourselves is seen.
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    }
    EXPECT_GT(read(watch, buffer, sizeof buffer), 0);
    close(watch);
}

}  // namespace untrusted_access_test
