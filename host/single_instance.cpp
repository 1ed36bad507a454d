#include "host/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace tovik::host {

namespace {

constexpr char kMagic[4] = {'T', 'V', 'K', '1'};
constexpr int kHeaderBytes = 8;
constexpr int kClientDeadlineMs = 5000;

// A folder only this user can enter: created 0700, or an existing one owned by us and tightened to it.
bool ensurePrivateDir(const QString& dir) {
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
    return true;
}

QByteArray frame(const QStringList& urls) {
    const QByteArray body = QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
    QByteArray out(kMagic, sizeof kMagic);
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
    if (!overridden.isEmpty()) return overridden;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    const QString dir = base + QStringLiteral("/tovik");
    if (!ensurePrivateDir(dir)) return {};
    return dir + QStringLiteral("/tovik-%1.sock").arg(::getuid());
}

SingleInstance::HandOver SingleInstance::handOver(const QString& path, const QStringList& urls,
                                                  int timeoutMs) {
    if (path.isEmpty()) return HandOver::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return HandOver::NoInstance;
    const QByteArray message = frame(urls);
    if (message.size() - kHeaderBytes > kMaxMessageBytes) return HandOver::Failed;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::Failed;
    QByteArray answer;
    while (answer.size() < 2 && socket.waitForReadyRead(timeoutMs)) answer += socket.readAll();
    return answer.startsWith("OK") ? HandOver::Delivered : HandOver::Failed;
}

SingleInstance::SingleInstance(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(8);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listen() {
    if (path_.isEmpty()) return false;
    if (server_->listen(path_)) return true;
    // The caller found no instance answering there, so the socket file is a leftover.
    if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(path_);
    return server_->listen(path_);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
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
    if (!header.startsWith(QByteArrayView(kMagic, sizeof kMagic)) || length > quint32(kMaxMessageBytes)) {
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
