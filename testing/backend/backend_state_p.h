#pragma once
// State shared by the Backend facade (test thread) and its server (possibly another thread);
// every field behind `mutex`.
#include "testing/backend/backend.h"
#include "testing/backend/http_request_parser.h"
#include "testing/backend/route_pattern.h"

#include <QMutex>
#include <QSet>

#include <deque>

namespace tovik::backend {

struct RouteEntry {
    QByteArray method;  // upper case, or "*"
    RoutePattern pattern;
    Backend::Handler handler;
    std::deque<BackendResponse> queue;
};

struct BackendState {
    mutable QMutex mutex;
    std::vector<std::shared_ptr<RouteEntry>> routes;
    QList<BackendRequest> requests;
    QSet<QString> openGates;
    struct BodyCut {
        qint64 afterBytes = 0;
        int times = 1;
    };
    QHash<QString, BodyCut> bodyCuts;  // path -> when its requests lose their connection
    double timeScale = 1.0;
    qint64 bodyLimit = 64 * 1024 * 1024;
    HttpLimits limits;
    int connections = 0;
    quint64 nextConnectionId = 1;
    Backend* facade = nullptr;

    int scaled(int ms) const;
    bool gateOpen(const QString& name) const;
    // Matches, records and answers one request; runs the handler outside the lock.
    BackendResponse dispatch(BackendRequest request, int* index);
};

}  // namespace tovik::backend
