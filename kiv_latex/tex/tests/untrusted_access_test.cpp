// Links, graphics and HTML attributes never become active nodes, and parsing them opens no file
// and no socket: an inotify watch sees the named files, and the socket count stays the same.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kiv_latex/tex/parse_latex.h"

using namespace tovik::latex;

namespace {

int socketCount() {
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& f : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(f)).contains(QLatin1StringView("socket:"))) ++n;
    return n;
}

}  // namespace

TEST(UntrustedContent, NoActiveNodeAndNoAccess) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, picture.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS), 0);
    // /etc/passwd may be unreadable for the watch in a sandbox; the picture is always watched.
    inotify_add_watch(watch, "/etc/passwd", IN_OPEN | IN_ACCESS);
    const int sockets = socketCount();

    const QString inputs[] = {
        QStringLiteral("\\href{javascript:alert(1)}{x}"),
        QStringLiteral("\\url{javascript:alert(1)}"),
        QStringLiteral("\\includegraphics{/etc/passwd}"),
        QStringLiteral("\\includegraphics[width=1cm]{%1}").arg(picture),
        QStringLiteral("\\href{http://127.0.0.1:9/}{\\includegraphics{%1}}").arg(picture),
        QStringLiteral("\\htmlStyle{background:url(http://127.0.0.1:9/)}{x}"),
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
    // The watch is live: opening the picture ourselves is seen.
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    }
    EXPECT_GT(read(watch, buffer, sizeof buffer), 0);
    close(watch);
}
