#include "testing/backend/backend.h"

#include "testing/backend/backend_server_p.h"

#include <QMutexLocker>
#include <QThread>

namespace tovik::backend {

Backend::Backend(QObject* parent) : QObject(parent), m_state(std::make_shared<BackendState>()) {
    m_state->facade = this;
}

Backend::~Backend() {
    stop();
    QMutexLocker lock(&m_state->mutex);
    m_state->facade = nullptr;
}

quint16 Backend::listen(quint16 port) {
    stop();
    m_server = new BackendServer(m_state);
    m_port = m_server->listenOn(port, &m_error);
    if (m_port == 0) stop();
    return m_port;
}

quint16 Backend::startInThread(quint16 port) {
    stop();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("tovik-backend"));
    m_server = new BackendServer(m_state);
    m_server->moveToThread(m_thread);
    m_thread->start();
    quint16 chosen = 0;
    QString error;
    QMetaObject::invokeMethod(
        m_server, [&] { chosen = m_server->listenOn(port, &error); }, Qt::BlockingQueuedConnection);
    m_port = chosen;
    m_error = error;
    if (m_port == 0) stop();
    return m_port;
}

void Backend::stop() {
    if (m_thread) {
        if (m_server) {
            BackendServer* server = m_server;
            QMetaObject::invokeMethod(
                server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        }
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    } else {
        delete m_server;
    }
    m_server = nullptr;
    m_port = 0;
}

bool Backend::isListening() const {
    return m_server != nullptr && m_port != 0;
}

QUrl Backend::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QUrl Backend::url(const QString& pathAndQuery) const {
    QString tail = pathAndQuery;
    if (tail.startsWith(u'/')) tail.remove(0, 1);
    return QUrl(baseUrl().toString() + tail);
}

static QByteArray normalMethod(const QByteArray& method) {
    return method.toUpper();
}

void Backend::route(const QByteArray& method, const QString& pattern, Handler handler) {
    auto entry = std::make_shared<RouteEntry>();
    entry->method = normalMethod(method);
    entry->pattern = RoutePattern(pattern);
    entry->handler = std::move(handler);
    QMutexLocker lock(&m_state->mutex);
    // A route registered again keeps its queued answers.
    for (auto it = m_state->routes.begin(); it != m_state->routes.end(); ++it) {
        if ((*it)->method == entry->method && (*it)->pattern.text() == pattern) {
            entry->queue = std::move((*it)->queue);
            m_state->routes.erase(it);
            break;
        }
    }
    m_state->routes.push_back(std::move(entry));
}

void Backend::enqueue(const QByteArray& method, const QString& pattern, BackendResponse response) {
    const QByteArray m = normalMethod(method);
    QMutexLocker lock(&m_state->mutex);
    for (auto it = m_state->routes.rbegin(); it != m_state->routes.rend(); ++it) {
        if ((*it)->method == m && (*it)->pattern.text() == pattern) {
            (*it)->queue.push_back(std::move(response));
            return;
        }
    }
    auto entry = std::make_shared<RouteEntry>();
    entry->method = m;
    entry->pattern = RoutePattern(pattern);
    entry->queue.push_back(std::move(response));
    m_state->routes.push_back(std::move(entry));
}

void Backend::clearRoutes() {
    QMutexLocker lock(&m_state->mutex);
    m_state->routes.clear();
}

QList<BackendRequest> Backend::requests() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

BackendRequest Backend::request(int index) const {
    QMutexLocker lock(&m_state->mutex);
    if (index < 0 || index >= m_state->requests.size()) return {};
    return m_state->requests[index];
}

int Backend::requestCount() const {
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->requests.size());
}

QList<BackendRequest> Backend::requestsTo(const QString& path, const QByteArray& method) const {
    QMutexLocker lock(&m_state->mutex);
    QList<BackendRequest> out;
    for (const auto& r : m_state->requests) {
        if (r.path == path && (method.isEmpty() || r.method == normalMethod(method))) out.append(r);
    }
    return out;
}

void Backend::clearRequests() {
    QMutexLocker lock(&m_state->mutex);
    m_state->requests.clear();
}

int Backend::connectionCount() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->connections;
}

void Backend::setTimeScale(double scale) {
    QMutexLocker lock(&m_state->mutex);
    m_state->timeScale = scale >= 0 ? scale : 0;
}

double Backend::timeScale() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->timeScale;
}

void Backend::setBodyLimit(qint64 bytes) {
    QMutexLocker lock(&m_state->mutex);
    m_state->bodyLimit = std::max<qint64>(0, bytes);
}

void Backend::openGate(const QString& name) {
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->openGates.insert(name);
    }
    if (m_server) QMetaObject::invokeMethod(m_server, &BackendServer::notifyGates, Qt::QueuedConnection);
}

void Backend::closeGate(const QString& name) {
    QMutexLocker lock(&m_state->mutex);
    m_state->openGates.remove(name);
}

}  // namespace tovik::backend
