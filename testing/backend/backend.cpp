/*
 * Lets a test set up and inspect an HTTP server that may run on the test's thread or on its own.
 * Routes, queued answers, recorded requests, gates and limits sit in a state object shared with
 * the server and guarded by one mutex. Both ways of starting begin with stop(), so a Backend has
 * one server at a time, while the shared state stays across restarts. The server pointer, port and
 * error text are outside the mutex, so starting and stopping belong on one thread.
 */
#include "testing/backend/backend.h"

#include "testing/backend/backend_server_p.h"

#include <QMutexLocker>
#include <QThread>
#include <algorithm>

namespace tovik::backend {

Backend::Backend(QObject* parent) : QObject(parent), _state(std::make_shared<BackendState>()) {
    _state->facade = this;
}

// The server goes first. The shared state can outlive this object, so its pointer back is cleared
// under the lock.
Backend::~Backend() {
    stop();
    QMutexLocker lock(&_state->mutex);
    _state->facade = nullptr;
}

quint16 Backend::listen(quint16 port) {
    stop();
    _server = new BackendServer(_state);
    _port = _server->listenOn(port, &_error);
    // Frees the server that failed to listen; stop() leaves the error text alone, so the caller
    // can still read it.
    if (_port == 0) stop();
    return _port;
}

quint16 Backend::startInThread(quint16 port) {
    stop();
    _thread = new QThread;
    _thread->setObjectName(QStringLiteral("tovik-backend"));
    _server = new BackendServer(_state);
    // Moved before it listens, so that the listening itself happens on the new thread.
    _server->moveToThread(_thread);
    _thread->start();
    quint16 chosen = 0;
    QString error;
    // Blocks until the server thread has run the lambda, which is what makes capturing the locals
    // by reference valid.
    QMetaObject::invokeMethod(
        _server, [&] { chosen = _server->listenOn(port, &error); }, Qt::BlockingQueuedConnection);
    _port = chosen;
    _error = error;
    if (_port == 0) stop();
    return _port;
}

// May be called repeatedly, also with nothing running. With a server thread it must be called from
// another thread, not from a handler, because the blocking call would wait for itself.
void Backend::stop() {
    if (_thread) {
        if (_server) {
            BackendServer* server = _server;
            // The server is deleted on the thread it lives on, as Qt requires for objects with
            // sockets or timers; the thread's event loop must therefore still be running.
            QMetaObject::invokeMethod(
                server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        }
        _thread->quit();
        // A QThread must have finished before it is deleted.
        _thread->wait();
        delete _thread;
        _thread = nullptr;
    } else {
        delete _server;
    }
    _server = nullptr;
    _port = 0;
}

bool Backend::isListening() const {
    return _server != nullptr && _port != 0;
}

QUrl Backend::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(_port));
}

QUrl Backend::url(const QString& pathAndQuery) const {
    QString tail = pathAndQuery;
    if (tail.startsWith(u'/')) tail.remove(0, 1);
    return QUrl(baseUrl().toString() + tail);
}

static QByteArray normalMethod(const QByteArray& method) {
    return method.toUpper();
}

// Replaces an entry with the same method and pattern text and puts the new one last, the place of
// the latest registration. Patterns compare as text, so "/a/:id" and "/a/:x" are two routes.
void Backend::route(const QByteArray& method, const QString& pattern, Handler handler) {
    auto entry = std::make_shared<RouteEntry>();
    entry->method = normalMethod(method);
    entry->pattern = RoutePattern(pattern);
    entry->handler = std::move(handler);
    QMutexLocker lock(&_state->mutex);
    // A route registered again keeps its queued answers.
    for (auto it = _state->routes.begin(); it != _state->routes.end(); ++it) {
        if ((*it)->method == entry->method && (*it)->pattern.text() == pattern) {
            entry->queue = std::move((*it)->queue);
            // Erasing invalidates the iterator, so the loop has to end here.
            _state->routes.erase(it);
            break;
        }
    }
    _state->routes.push_back(std::move(entry));
}

void Backend::enqueue(const QByteArray& method, const QString& pattern, BackendResponse response) {
    const QByteArray m = normalMethod(method);
    QMutexLocker lock(&_state->mutex);
    for (auto it = _state->routes.rbegin(); it != _state->routes.rend(); ++it) {
        if ((*it)->method == m && (*it)->pattern.text() == pattern) {
            (*it)->queue.push_back(std::move(response));
            return;
        }
    }
    // No such route yet: the entry gets a queue but no handler. A later route() with the same
    // method and pattern takes the queue over.
    auto entry = std::make_shared<RouteEntry>();
    entry->method = m;
    entry->pattern = RoutePattern(pattern);
    entry->queue.push_back(std::move(response));
    _state->routes.push_back(std::move(entry));
}

void Backend::clearRoutes() {
    QMutexLocker lock(&_state->mutex);
    _state->routes.clear();
}

QList<BackendRequest> Backend::requests() const {
    QMutexLocker lock(&_state->mutex);
    return _state->requests;
}

BackendRequest Backend::request(int index) const {
    QMutexLocker lock(&_state->mutex);
    // An index out of range gives a default-constructed request instead of failing.
    if (index < 0 || index >= _state->requests.size()) return {};
    return _state->requests[index];
}

int Backend::requestCount() const {
    QMutexLocker lock(&_state->mutex);
    return int(_state->requests.size());
}

QList<BackendRequest> Backend::requestsTo(const QString& path, const QByteArray& method) const {
    QMutexLocker lock(&_state->mutex);
    QList<BackendRequest> out;
    for (const auto& r : _state->requests) {
        // Only an empty method matches any; "*" has no special meaning here, unlike in a route.
        if (r.path == path && (method.isEmpty() || r.method == normalMethod(method))) out.append(r);
    }
    return out;
}

void Backend::clearRequests() {
    QMutexLocker lock(&_state->mutex);
    _state->requests.clear();
}

int Backend::connectionCount() const {
    QMutexLocker lock(&_state->mutex);
    return _state->connections;
}

void Backend::setTimeScale(double scale) {
    QMutexLocker lock(&_state->mutex);
    // Negative values and NaN both fail the comparison and become 0.
    _state->timeScale = scale >= 0 ? scale : 0;
}

double Backend::timeScale() const {
    QMutexLocker lock(&_state->mutex);
    return _state->timeScale;
}

void Backend::setBodyLimit(qint64 bytes) {
    QMutexLocker lock(&_state->mutex);
    _state->bodyLimit = std::max<qint64>(0, bytes);
}

// The lock is released before the server is told, and the queued call runs on the server's thread.
// With no server running the name is still stored.
void Backend::openGate(const QString& name) {
    {
        QMutexLocker lock(&_state->mutex);
        _state->openGates.insert(name);
    }
    if (_server) QMetaObject::invokeMethod(_server, &BackendServer::notifyGates, Qt::QueuedConnection);
}

void Backend::cutNextBody(const QString& path, qint64 afterBytes, int times) {
    QMutexLocker lock(&_state->mutex);
    // A count of 0 or less is taken as 1.
    _state->bodyCuts.insert(path, {afterBytes, std::max(times, 1)});
}

void Backend::closeGate(const QString& name) {
    QMutexLocker lock(&_state->mutex);
    _state->openGates.remove(name);
}

}  // namespace tovik::backend
