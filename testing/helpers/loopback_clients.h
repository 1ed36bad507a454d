#pragma once
// For data-layer tests against the loopback stand-in: the clients of one HTTP engine on its
// address, what the last request to a path carried, and what a failing call says.
#include "core/errors/exceptions.h"
#include "core/network/api_client.h"
#include "core/network/download_client.h"
#include "core/network/http_engine.h"
#include "testing/backend/backend.h"
#include "testing/helpers/event_loop.h"
#include "testing/helpers/no_api_cache.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

namespace tovik::test {

// The api client (no cache) and the download client of one engine whose base is `base`.
struct LoopbackClients {
    std::shared_ptr<core::ApiClient> api;
    std::shared_ptr<core::DownloadClient> downloads;
};

inline LoopbackClients loopbackClients(const QUrl& base) {
    core::HttpEngineOptions o;
    o.baseUrl = base;
    auto engine = std::make_shared<core::HttpEngine>(o);
    return {std::make_shared<core::ApiClient>(engine, nullptr),
            std::make_shared<core::DownloadClient>(engine)};
}

// An api client of an engine of its own on `base` that caches nothing and sends `token`, when
// given, as the bearer.
inline std::shared_ptr<core::ApiClient> uncachedApiClient(const QUrl& base, const QByteArray& token = {}) {
    core::HttpEngineOptions o;
    o.baseUrl = base;
    if (!token.isEmpty()) o.defaultHeaders.set("Authorization", "Bearer " + token);
    return std::make_shared<core::ApiClient>(std::make_shared<core::HttpEngine>(o),
                                             std::make_shared<NoApiCache>());
}

// The message of the failure `task` ends in, run to its end; "ok" when it ends well.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        runSync(std::move(task));
        return QStringLiteral("ok");
    } catch (const core::Failure& f) {
        return f.message();
    }
}

using SentFields = QList<std::pair<QString, QString>>;

// The url-encoded form of the last request to `path`; empty when none came.
inline SentFields lastFormTo(const backend::Backend& server, const QString& path) {
    const auto requests = server.requestsTo(path);
    return requests.isEmpty() ? SentFields{} : requests.last().formFields;
}

// The multipart parts of the last request to `path` as (name, text); a file part's text is
// "file:" and its file name. Empty when none came.
inline SentFields lastPartsTo(const backend::Backend& server, const QString& path) {
    SentFields out;
    const auto requests = server.requestsTo(path);
    if (requests.isEmpty()) return out;
    for (const auto& part : requests.last().parts)
        out.append({part.name,
                    part.filename ? QStringLiteral("file:") + *part.filename : QString::fromUtf8(part.data)});
    return out;
}

}  // namespace tovik::test
