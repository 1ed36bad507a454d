#pragma once
// What a route answers: a status with headers and either a whole body (JSON, text, bytes) or a
// stream script played over time. Fixed bodies go out with Content-Length.
#include "testing/backend/backend_request.h"
#include "testing/backend/stream_script.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace tovik::backend {

struct BackendResponse {
    int status = 200;
    HeaderList headers;  // extra headers; Content-Type, framing and Connection are written by the server
    QByteArray contentType;
    QByteArray body;
    std::optional<StreamScript> stream;
    int delayMs = 0;          // wait (scaled by the time scale) before the status line goes out
    bool closeAfter = false;  // answer with "Connection: close" and close once written
    bool onTime = false;      // never held back by TOVIK_STANDIN_JITTER_MS: its delay is what a test times

    static BackendResponse json(const Json& value, int status = 200);
    static BackendResponse text(const QString& text, int status = 200,
                                QByteArray contentType = "text/plain; charset=utf-8");
    static BackendResponse bytes(QByteArray body, QByteArray contentType, int status = 200);
    static BackendResponse empty(int status = 204);
    // Content type "text/event-stream" unless changed with `withContentType`.
    static BackendResponse events(StreamScript script, int status = 200);
    static BackendResponse streamed(StreamScript script, QByteArray contentType, int status = 200);
    static BackendResponse notFound(const QString& message);

    BackendResponse& withHeader(QByteArray name, QByteArray value) {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
    BackendResponse& withStatus(int s) {
        status = s;
        return *this;
    }
    BackendResponse& withContentType(QByteArray type) {
        contentType = std::move(type);
        return *this;
    }
    BackendResponse& afterDelay(int ms) {
        delayMs = ms;
        return *this;
    }
    BackendResponse& keepingTime() {
        onTime = true;
        return *this;
    }
    BackendResponse& closingConnection() {
        closeAfter = true;
        return *this;
    }
};

QByteArray reasonPhrase(int status);

}  // namespace tovik::backend
