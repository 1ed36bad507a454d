/*
 * Sorts a finished reply's error code into fixed groups and weighs the bytes the caller has read
 * against the declared length; bodyCut joins the two tests.
 */
#include "core/network/reply_body.h"

#include <QNetworkAccessManager>

#include <algorithm>
#include <initializer_list>

namespace tovik::core {

namespace {

bool among(QNetworkReply::NetworkError e, std::initializer_list<QNetworkReply::NetworkError> kinds) {
    return std::find(kinds.begin(), kinds.end(), e) != kinds.end();
}

}  // namespace

bool isSocketError(QNetworkReply::NetworkError e) {
    return among(e, {QNetworkReply::RemoteHostClosedError, QNetworkReply::TemporaryNetworkFailureError,
                     QNetworkReply::NetworkSessionFailedError, QNetworkReply::UnknownNetworkError});
}

bool isConnectionError(QNetworkReply::NetworkError e) {
    return among(e, {QNetworkReply::ConnectionRefusedError, QNetworkReply::HostNotFoundError,
                     QNetworkReply::ProxyConnectionRefusedError, QNetworkReply::ProxyConnectionClosedError,
                     QNetworkReply::ProxyNotFoundError, QNetworkReply::ProxyTimeoutError});
}

bool endedShort(const QNetworkReply& reply, qint64 received) {
    // A HEAD sent as a custom request reports CustomOperation, so its verb is compared too, in
    // upper case only.
    const bool head = reply.operation() == QNetworkAccessManager::HeadOperation ||
                      reply.request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "HEAD";
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (head || status == 204 || status == 304) return false;
    const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
    // With no declared length, as in a chunked reply, false means only that nothing could be
    // measured.
    if (!declared.isValid()) return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return false;
    // With 1000 declared, 999 received is short; 1000 or more is not.
    return received < declared.toLongLong();
}

bool bodyCut(const QNetworkReply& reply, qint64 received) {
    const QNetworkReply::NetworkError e = reply.error();
    // The error is tested first, so a dropped chunked reply still counts as cut. Other errors,
    // such as a 404's ContentNotFoundError, count only when the length falls short.
    return isSocketError(e) || e == QNetworkReply::TimeoutError || e == QNetworkReply::ProtocolFailure ||
           endedShort(reply, received);
}

}  // namespace tovik::core
