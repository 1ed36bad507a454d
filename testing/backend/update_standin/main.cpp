// tovik_update_standin: the release server of the desktop update as a process, over https on
// 127.0.0.1 with a certificate its caller made. It serves one folder: "/linux/release.json" is the
// folder's release.json, "/<name>" and "/linux/<name>" any other plain file name in it; files are
// streamed, each connection on a thread of its own, a single byte range ("Range: bytes=A-B") as 206 Partial Content.
// Each connection is served with OpenSSL on a blocking socket, file pieces read straight into the
// buffer that is encrypted, as a release server serves files: through QSslSocket each byte had been
// copied four times more, and on the machine it shares with a download that time is the download's.
//   tovik_update_standin --dir DIR --cert PEM --key PEM [--port N] [--port-file FILE]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTcpServer>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kChunk = 256 * 1024;  // read from the file and encrypted at once

bool plainName(const QByteArray& name) {
    if (name.isEmpty() || name.startsWith('.')) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// "Range: bytes=A-B", "bytes=A-" or "bytes=-N" (one range only) as the first and last byte, the
// last clamped to the file; none for no or an unreadable header (the whole file is sent then).
std::optional<std::pair<qint64, qint64>> byteRange(const QByteArray& head, qint64 size) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "range") continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!value.startsWith("bytes=") || value.contains(',')) return std::nullopt;
        const QList<QByteArray> ends = value.mid(6).split('-');
        if (ends.size() != 2) return std::nullopt;
        bool okFirst = false, okLast = false;
        const qint64 first = ends[0].toLongLong(&okFirst), last = ends[1].toLongLong(&okLast);
        if (ends[0].isEmpty() && okLast && last > 0) return std::pair{std::max<qint64>(0, size - last), size - 1};
        if (!okFirst || first < 0) return std::nullopt;
        if (ends[1].isEmpty()) return std::pair{first, size - 1};
        if (!okLast || last < first) return std::nullopt;
        return std::pair{first, std::min(last, size - 1)};
    }
    return std::nullopt;
}

// The answer's head for `path` of `head`, and the file's bytes to send after it (none to send: `fd`
// stays -1).
struct Answer {
    QByteArray head;
    int fd = -1;
    qint64 from = 0, left = 0;
};

Answer answer(const QByteArray& request, const QString& dir) {
    Answer a;
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    QByteArray path = line.value(1).split('?').value(0);
    // The release's relative address resolves next to the manifest.
    if (path.startsWith("/linux/") && path != "/linux/release.json") path = path.mid(6);
    QString file;
    if (line.value(0) == "GET" && path == "/linux/release.json") file = dir + QStringLiteral("/release.json");
    else if (line.value(0) == "GET" && path.startsWith('/') && plainName(path.mid(1)))
        file = dir + u'/' + QString::fromLatin1(path.mid(1));
    std::fprintf(stderr, "tovik_update_standin: %s %s\n", line.value(0).constData(), path.constData());
    if (!file.isEmpty() && QFileInfo(file).isFile())
        a.fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (a.fd < 0) {
        a.head = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
        return a;
    }
    const QByteArray type = file.endsWith(u".json") ? "application/json" : "application/octet-stream";
    struct stat st {};
    ::fstat(a.fd, &st);
    const qint64 size = st.st_size;
    const std::optional<std::pair<qint64, qint64>> range = byteRange(request, size);
    if (range && range->first >= size) {
        a.head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + QByteArray::number(size) +
                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::close(std::exchange(a.fd, -1));
        return a;
    }
    a.left = size;
    if (range) {
        a.from = range->first;
        a.left = range->second - range->first + 1;
        a.head = "HTTP/1.1 206 Partial Content\r\nContent-Type: " + type + "\r\nContent-Range: bytes " +
                 QByteArray::number(range->first) + '-' + QByteArray::number(range->second) + '/' +
                 QByteArray::number(size) + "\r\nContent-Length: " + QByteArray::number(a.left) +
                 "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    } else {
        a.head = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nAccept-Ranges: bytes\r\nContent-Length: " +
                 QByteArray::number(size) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    }
    return a;
}

bool sendAll(SSL* tls, const char* data, qint64 size) {
    while (size > 0) {
        const int n = SSL_write(tls, data, int(std::min<qint64>(size, 1 << 30)));
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// One connection on a thread of its own: the handshake, one request, the answer, then the end.
void serve(int socket, SSL_CTX* context, QString dir) {
    timeval limit{30, 0};  // a client that stops reading or writing does not hold the thread
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* tls = SSL_new(context);
    if (tls && SSL_set_fd(tls, socket) == 1 && SSL_accept(tls) == 1) {
        QByteArray request;
        char chunk[4096];
        while (!request.contains("\r\n\r\n") && request.size() <= 16384) {
            const int n = SSL_read(tls, chunk, sizeof chunk);
            if (n <= 0) break;
            request.append(chunk, n);
        }
        if (request.contains("\r\n\r\n")) {
            Answer a = answer(request, dir);
            bool ok = sendAll(tls, a.head.constData(), a.head.size());
            if (a.fd >= 0) {
                std::vector<char> buffer(static_cast<size_t>(kChunk));
                while (ok && a.left > 0) {
                    const ssize_t n = ::pread(a.fd, buffer.data(), size_t(std::min(kChunk, a.left)), a.from);
                    if (n <= 0) break;  // the file shrank: the connection ends short, as a client sees it
                    ok = sendAll(tls, buffer.data(), n);
                    a.from += n;
                    a.left -= n;
                }
                ::close(a.fd);
            }
            if (ok && a.left == 0) SSL_shutdown(tls);
        }
    }
    ERR_clear_error();
    if (tls) SSL_free(tls);
    ::close(socket);
}

class Server : public QTcpServer {
  public:
    Server(QString dir, SSL_CTX* context) : _dir(std::move(dir)), _context(context) {}
    quint16 listen(quint16 port) { return QTcpServer::listen(QHostAddress::LocalHost, port) ? serverPort() : 0; }

  protected:
    void incomingConnection(qintptr descriptor) override {
        // Blocking: the connection's thread waits in the kernel, not in an event loop.
        const int fd = int(descriptor);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        std::thread(serve, fd, _context, _dir).detach();
    }

  private:
    QString _dir;
    SSL_CTX* _context;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("https release server of the desktop update, on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder to serve."), QStringLiteral("dir"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Certificate (PEM)."), QStringLiteral("file"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Private key (PEM)."), QStringLiteral("file"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption portFileOption(QStringLiteral("port-file"), QStringLiteral("Write the port here."),
                                            QStringLiteral("file"));
    parser.addOptions({dirOption, certOption, keyOption, portOption, portFileOption});
    parser.process(app);

    if (!QFileInfo(parser.value(dirOption)).isDir()) {
        std::fprintf(stderr, "tovik_update_standin: --dir, --cert and --key are needed\n");
        return 2;
    }
    // A client gone away gives EPIPE on the connection's thread, not the end of the server.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context ||
        SSL_CTX_use_certificate_chain_file(context, QFile::encodeName(parser.value(certOption)).constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(parser.value(keyOption)).constData(),
                                    SSL_FILETYPE_PEM) != 1) {
        std::fprintf(stderr, "tovik_update_standin: --dir, --cert and --key are needed\n");
        return 2;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    Server server(QDir(parser.value(dirOption)).absolutePath(), context);
    const quint16 port = server.listen(quint16(parser.value(portOption).toUInt()));
    if (port == 0) {
        std::fprintf(stderr, "tovik_update_standin: cannot listen\n");
        return 1;
    }
    if (parser.isSet(portFileOption)) {
        QSaveFile f(parser.value(portFileOption));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray::number(port) + '\n') < 0 || !f.commit()) return 1;
    }
    std::printf("tovik_update_standin listening on https://127.0.0.1:%u/\n", unsigned(port));
    std::fflush(stdout);
    return app.exec();
}
