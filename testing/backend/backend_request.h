#pragma once
// What reached the stand-in over the wire: one parsed HTTP request, kept so that tests can
// assert exactly what the client sent (query fields, headers, bodies, multipart parts).
#include "platform/json/json_fwd.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>  // the stand-in speaks JSON throughout

#include <optional>
#include <utility>

namespace tovik::backend {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// Case-insensitive header lookup shared by requests, parts and responses.
QByteArray headerValue(const HeaderList& headers, QByteArrayView name);
QList<QByteArray> headerValues(const HeaderList& headers, QByteArrayView name);
// The lines of a head (a request's or a part's): split at LF, a CR before it dropped.
QList<QByteArrayView> headLines(QByteArrayView block);

struct MultipartPart {
    HeaderList headers;
    QString name;                     // from Content-Disposition
    std::optional<QString> filename;  // present only when the part named one
    QByteArray contentType;
    QByteArray data;  // the content, or its first bytes when larger than the body limit
    qint64 size = 0;  // full content size, whatever was kept
    QByteArray sha256;
    bool truncated = false;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

struct BackendRequest {
    int index = -1;            // position in the recording, from 0
    quint64 connectionId = 0;  // same id = same TCP connection (keep-alive reuse)
    QByteArray method;
    QByteArray target;   // request target as sent: path and query, still encoded
    QByteArray rawPath;  // path as sent, without the query
    QString path;        // decoded path
    QByteArray rawQuery;
    QList<std::pair<QString, QString>> queryItems;  // decoded, "+" read as a space
    QHash<QString, QString> params;                 // from ":name" / "*name" in the route pattern
    int httpMinorVersion = 1;
    HeaderList headers;

    QByteArray body;  // whole body, or its first bytes when larger than the body limit
    qint64 bodySize = 0;
    QByteArray bodySha256;
    bool bodyTruncated = false;
    bool sentContinue = false;  // the client asked "Expect: 100-continue" and got it

    std::optional<Json> json;                       // when the whole body parses as JSON
    QList<MultipartPart> parts;                     // multipart/form-data bodies
    bool partsComplete = false;                     // the multipart body ended with its closing delimiter
    QList<std::pair<QString, QString>> formFields;  // application/x-www-form-urlencoded bodies

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    QList<QByteArray> headerList(QByteArrayView name) const { return headerValues(headers, name); }
    bool hasHeader(QByteArrayView name) const;
    // First decoded value of a query field; nullopt when absent.
    std::optional<QString> query(const QString& name) const;
    std::optional<QString> form(const QString& name) const;
    // Parts in order under one field name (lists are sent as repeated parts).
    QList<MultipartPart> partsNamed(const QString& name) const;
    const MultipartPart* part(const QString& name) const;
};

// "a=1&b=x+y" as form decoding reads it: "+" is a space, %XX a byte, values UTF-8.
QList<std::pair<QString, QString>> decodeFormQuery(QByteArrayView text);

}  // namespace tovik::backend
