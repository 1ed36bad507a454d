/*
 * Builds the answers that routes give and supplies the words for the status line. Text and JSON
 * become UTF-8 bytes and pass through bytes(), while event streams pass through streamed(), so a
 * fixed answer has no stream and a streamed one has an empty body. The server tells the two kinds
 * apart by whether the stream is set.
 */
#include "testing/backend/backend_response.h"

namespace tovik::backend {

// Indent -1 puts the document on one line, and non-ASCII characters stay UTF-8 instead of turning
// into escapes. Invalid UTF-8 is replaced by U+FFFD, where the default handler would throw.
BackendResponse BackendResponse::json(const nlohmann::ordered_json& value, int status) {
    const std::string text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return bytes(QByteArray::fromStdString(text), "application/json; charset=utf-8", status);
}

BackendResponse BackendResponse::text(const QString& text, int status, QByteArray contentType) {
    return bytes(text.toUtf8(), std::move(contentType), status);
}

BackendResponse BackendResponse::bytes(QByteArray body, QByteArray contentType, int status) {
    BackendResponse r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// With a status that allows a body, such as 200, the server still sends "Content-Length: 0" for
// this.
BackendResponse BackendResponse::empty(int status) {
    BackendResponse r;
    r.status = status;
    return r;
}

BackendResponse BackendResponse::events(StreamScript script, int status) {
    return streamed(std::move(script), "text/event-stream", status);
}

BackendResponse BackendResponse::streamed(StreamScript script, QByteArray contentType, int status) {
    BackendResponse r;
    r.status = status;
    r.contentType = std::move(contentType);
    r.stream = std::move(script);
    return r;
}

// The nested braces form an object: "gone" gives {"message":"gone"}.
BackendResponse BackendResponse::notFound(const QString& message) {
    return json({{"message", message.toStdString()}}, 404);
}

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 206:
            return "Partial Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 413:
            return "Content Too Large";
        case 422:
            return "Unprocessable Content";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        // Codes not listed still get a phrase, so 418 goes out as "HTTP/1.1 418 Status".
        default:
            return "Status";
    }
}

}  // namespace tovik::backend
