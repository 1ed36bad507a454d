// tovik_update_standin: the release server of the desktop update as a process, over https on
// 127.0.0.1 with a certificate its caller made. It serves one folder: "/linux/release.json" is the
// folder's release.json, "/<name>" and "/linux/<name>" any other plain file name in it; files are
// streamed.
//   tovik_update_standin --dir DIR --cert PEM --key PEM [--port N] [--port-file FILE]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <cstdio>
#include <memory>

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

class Server : public QObject {
  public:
    Server(QString dir, const QSslConfiguration& ssl) : _dir(std::move(dir)) {
        _server.setSslConfiguration(ssl);
        connect(&_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto* s = qobject_cast<QSslSocket*>(_server.nextPendingConnection())) serve(s);
        });
    }
    quint16 listen(quint16 port) { return _server.listen(QHostAddress::LocalHost, port) ? _server.serverPort() : 0; }

  private:
    void serve(QSslSocket* s) {
        auto head = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QSslSocket::readyRead, s, [this, s, head] {
            if (head->endsWith("\r\n\r\n") || head->contains("\r\n\r\n")) return;
            *head += s->readAll();
            if (head->size() > 16384) return s->abort();
            if (!head->contains("\r\n\r\n")) return;
            const QList<QByteArray> line = head->left(head->indexOf("\r\n")).split(' ');
            QByteArray path = line.value(1).split('?').value(0);
            // The release's relative address resolves next to the manifest.
            if (path.startsWith("/linux/") && path != "/linux/release.json") path = path.mid(6);
            QString file;
            if (line.value(0) == "GET" && path == "/linux/release.json") file = _dir + QStringLiteral("/release.json");
            else if (line.value(0) == "GET" && path.startsWith('/') && plainName(path.mid(1)))
                file = _dir + u'/' + QString::fromLatin1(path.mid(1));
            std::fprintf(stderr, "tovik_update_standin: %s %s\n", line.value(0).constData(), path.constData());
            auto f = std::make_shared<QFile>(file);
            if (file.isEmpty() || !QFileInfo(file).isFile() || !f->open(QIODevice::ReadOnly)) {
                s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
                s->disconnectFromHost();
                return;
            }
            const QByteArray type = file.endsWith(u".json") ? "application/json" : "application/octet-stream";
            s->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(f->size()) +
                     "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
            // Streamed: the next piece goes once the socket has sent most of the last one.
            const auto pump = [s, f] {
                while (s->encryptedBytesToWrite() + s->bytesToWrite() < 2 * kChunk && !f->atEnd())
                    s->write(f->read(kChunk));
                if (f->atEnd() && s->bytesToWrite() == 0) s->disconnectFromHost();
            };
            connect(s, &QSslSocket::encryptedBytesWritten, s, pump);
            pump();
        });
    }

    QString _dir;
    QSslServer _server;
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
