#include "host/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

namespace tovik::host {

namespace {

constexpr char kSingleInstanceMagic[4] = {'T', 'V', 'K', '1'};
constexpr int kHeaderBytes = 8;
constexpr int kClientDeadlineMs = 5000;

// A folder only this user can enter: created 0700, or an existing one owned by us (never through a
// symbolic link); `tighten` makes an existing one 0700, otherwise it must already be private.
bool ensurePrivateDir(const QString& dir, bool tighten) {
    const QByteArray native = QFile::encodeName(dir);
    if (tighten && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0077) == 0) return true;
    return tighten && ::chmod(native.constData(), 0700) == 0;
}

// Whether the process at the other end of a local socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) return false;
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    return cred.uid == ::getuid();
}

QByteArray frame(const QStringList& urls) {
    const QByteArray body = QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
    QByteArray out(kSingleInstanceMagic, sizeof kSingleInstanceMagic);
    char length[4];
    qToBigEndian(quint32(body.size()), length);
    out.append(length, 4);
    out.append(body);
    return out;
}

void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

std::optional<QStringList> parseBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    QStringList urls;
    for (const QJsonValue& v : doc.array()) {
        if (!v.isString()) return std::nullopt;
        urls.append(v.toString());
    }
    return urls;
}

}  // namespace

QString SingleInstance::socketPath() {
    const QString overridden = qEnvironmentVariable("TOVIK_INSTANCE_SOCKET");
    if (!overridden.isEmpty()) {
        // The override's folder must already be ours alone: it is never created or changed.
        const QFileInfo info(overridden);
        if (!info.isAbsolute() || !ensurePrivateDir(info.absolutePath(), false)) return {};
        return overridden;
    }
    // Without a runtime folder the shared temporary folder is used, under a name of this user's
    // own: a fixed name there could be taken first by anyone.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir =
        !runtime.isEmpty() && QDir::isAbsolutePath(runtime) && ensurePrivateDir(runtime, false)
            ? runtime + QStringLiteral("/tovik")
            : QDir::tempPath() + QStringLiteral("/tovik-%1").arg(::getuid());
    if (!ensurePrivateDir(dir, true)) return {};
    return dir + QStringLiteral("/tovik-%1.sock").arg(::getuid());
}

SingleInstance::HandOver SingleInstance::handOver(const QString& path, const QStringList& urls,
                                                  int timeoutMs) {
    if (path.isEmpty()) return HandOver::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return HandOver::NoInstance;
    if (!peerIsThisUser(socket)) return HandOver::Failed;  // not our instance: our URLs stay ours
    const QByteArray message = frame(urls);
    if (message.size() - kHeaderBytes > kMaxMessageBytes) return HandOver::Failed;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::Failed;
    QByteArray answer;
    while (answer.size() < 2 && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
    return answer.startsWith("OK") ? HandOver::Delivered : HandOver::Failed;
}

SingleInstance::SingleInstance(QString path, QObject* parent)
    : QObject(parent), _path(std::move(path)), _server(new QLocalServer(this)) {
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    _server->setMaxPendingConnections(8);
    connect(_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen() {
    if (_path.isEmpty()) return false;
    if (_server->listen(_path)) return true;
    // The caller found no instance answering there, so the socket file is a leftover.
    if (_server->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(_path);
    return _server->listen(_path);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = _server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            drop(socket);
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // A client that never finishes its message is dropped.
        QTimer::singleShot(kClientDeadlineMs, socket, [socket] { drop(socket); });
    }
}

void SingleInstance::read(QLocalSocket* socket) {
    if (socket->bytesAvailable() < kHeaderBytes) return;
    const QByteArray header = socket->peek(kHeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData() + 4);
    if (!header.startsWith(QByteArrayView(kSingleInstanceMagic, sizeof kSingleInstanceMagic)) ||
        length > quint32(kMaxMessageBytes)) {
        drop(socket);
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + qint64(length)) return;
    socket->skip(kHeaderBytes);
    const auto urls = parseBody(socket->read(length));
    if (!urls || socket->bytesAvailable() > 0) {
        drop(socket);
        return;
    }
    socket->write("OK");
    socket->flush();
    socket->disconnectFromServer();
    emit urlsReceived(*urls);
}

}  // namespace tovik::host
