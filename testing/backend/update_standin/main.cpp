// tovik_update_standin: the release server of the desktop update as a process, over https on
// 127.0.0.1 with a certificate its caller made. It serves one folder: "/linux/release.json" is the
// folder's release.json, "/<name>" and "/linux/<name>" any other plain file name in it; files are
// streamed, each connection on a thread of its own, a single byte range ("Range: bytes=A-B") as 206 Partial Content.
//   tovik_update_standin --dir DIR --cert PEM --key PEM [--port N] [--port-file FILE]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QThread>
#include <QSslSocket>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr qint64 kChunk = 256 * 1024;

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

// One connection, served on a thread of its own (as a release server serves each client on its
// own core): the TLS handshake, one request, the file streamed, then the thread ends.
class Connection : public QObject {
  public:
    Connection(qintptr descriptor, QString dir, QSslConfiguration ssl)
        : _descriptor(descriptor), _dir(std::move(dir)), _ssl(std::move(ssl)) {}
    std::function<void()> done;

    void start() {
        _socket = new QSslSocket(this);
        _socket->setSslConfiguration(_ssl);
        connect(_socket, &QSslSocket::disconnected, this, [this] { done(); });
        connect(_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (_socket->state() == QAbstractSocket::UnconnectedState) done();
        });
        connect(_socket, &QSslSocket::readyRead, this, [this] { readHead(); });
        if (!_socket->setSocketDescriptor(_descriptor)) return done();
        _socket->startServerEncryption();
    }

  private:
    void readHead() {
        QSslSocket* s = _socket;
        if (_answered) return;
        _head += s->readAll();
        if (_head.size() > 16384) return s->abort();
        if (!_head.contains("\r\n\r\n")) return;
        _answered = true;
        const QList<QByteArray> line = _head.left(_head.indexOf("\r\n")).split(' ');
        QByteArray path = line.value(1).split('?').value(0);
        // The release's relative address resolves next to the manifest.
        if (path.startsWith("/linux/") && path != "/linux/release.json") path = path.mid(6);
        QString file;
        if (line.value(0) == "GET" && path == "/linux/release.json") file = _dir + QStringLiteral("/release.json");
        else if (line.value(0) == "GET" && path.startsWith('/') && plainName(path.mid(1)))
            file = _dir + u'/' + QString::fromLatin1(path.mid(1));
        std::fprintf(stderr, "tovik_update_standin: %s %s\n", line.value(0).constData(), path.constData());
        _file.setFileName(file);
        if (file.isEmpty() || !QFileInfo(file).isFile() || !_file.open(QIODevice::ReadOnly)) {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            s->disconnectFromHost();
            return;
        }
        const QByteArray type = file.endsWith(u".json") ? "application/json" : "application/octet-stream";
        const qint64 size = _file.size();
        const std::optional<std::pair<qint64, qint64>> range = byteRange(_head, size);
        if (range && range->first >= size) {
            s->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + QByteArray::number(size) +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        _left = size;
        if (range) {
            _file.seek(range->first);
            _left = range->second - range->first + 1;
            s->write("HTTP/1.1 206 Partial Content\r\nContent-Type: " + type + "\r\nContent-Range: bytes " +
                     QByteArray::number(range->first) + '-' + QByteArray::number(range->second) + '/' +
                     QByteArray::number(size) + "\r\nContent-Length: " + QByteArray::number(_left) +
                     "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
        } else {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nAccept-Ranges: bytes\r\nContent-Length: " +
                     QByteArray::number(size) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
        }
        connect(s, &QSslSocket::encryptedBytesWritten, this, [this] { pump(); });
        pump();
    }
    // Streamed: the next piece goes once the socket has sent most of the last one.
    void pump() {
        QSslSocket* s = _socket;
        while (s->encryptedBytesToWrite() + s->bytesToWrite() < 2 * kChunk && _left > 0) {
            const QByteArray piece = _file.read(std::min(kChunk, _left));
            if (piece.isEmpty()) return s->abort();
            _left -= piece.size();
            s->write(piece);
        }
        if (_left == 0 && s->bytesToWrite() == 0) s->disconnectFromHost();
    }

    qintptr _descriptor;
    QString _dir;
    QSslConfiguration _ssl;
    QSslSocket* _socket = nullptr;
    QByteArray _head;
    bool _answered = false;
    QFile _file;
    qint64 _left = 0;
};

class Server : public QTcpServer {
  public:
    Server(QString dir, QSslConfiguration ssl) : _dir(std::move(dir)), _ssl(std::move(ssl)) {}
    quint16 listen(quint16 port) { return QTcpServer::listen(QHostAddress::LocalHost, port) ? serverPort() : 0; }

  protected:
    void incomingConnection(qintptr descriptor) override {
        auto* thread = new QThread;
        auto* connection = new Connection(descriptor, _dir, _ssl);
        connection->moveToThread(thread);
        connection->done = [thread] { thread->quit(); };
        connect(thread, &QThread::started, connection, &Connection::start);
        connect(thread, &QThread::finished, connection, &QObject::deleteLater);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }

  private:
    QString _dir;
    QSslConfiguration _ssl;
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

    QFile certFile(parser.value(certOption)), keyFile(parser.value(keyOption));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly) ||
        !QFileInfo(parser.value(dirOption)).isDir()) {
        std::fprintf(stderr, "tovik_update_standin: --dir, --cert and --key are needed\n");
        return 2;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(certFile.readAll()));
    ssl.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    Server server(QDir(parser.value(dirOption)).absolutePath(), ssl);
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
