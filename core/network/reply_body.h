#pragma once
// How a finished QNetworkReply failed: its connection never made or broken, and whether its body is
// whole. When the connection drops inside the body Qt keeps the status of the headers that came,
// and it may even finish without an error when a declared length never arrived: the bytes read
// then are a part, not the answer.
#include <QNetworkReply>

namespace tovik::core {

// The errors of a connection that broke (reset, closed, lost), as against a refusal or a status.
bool isSocketError(QNetworkReply::NetworkError e);
// The errors of a connection that was never made (refused, no such host, the proxy's).
bool isConnectionError(QNetworkReply::NetworkError e);

// Fewer bytes than the declared length of a body sent as it is. A HEAD, a 204 or a 304 carries
// no body to measure; an encoded body's length is that of the bytes before decoding.
bool endedShort(const QNetworkReply& reply, qint64 received);

// The body of a reply whose headers came broke off: an error that says the connection or the
// framing broke inside it (an answer's status, 4xx or 5xx, is an error of Qt's too, and is the
// answer), or a short length.
bool bodyCut(const QNetworkReply& reply, qint64 received);

}  // namespace tovik::core
