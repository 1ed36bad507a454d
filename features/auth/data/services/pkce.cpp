/*
 * Makes the random strings and the SHA-256 challenge a browser sign-in sends out, and checks the
 * state that comes back with the redirect against the one sent.
 */
#include "features/auth/data/services/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSet>
#include <QUrlQuery>

namespace tovik::auth {

QString randomToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString codeChallenge(const QString& verifier) {
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool acceptRedirectState(const QUrl& callback, const QString& sent) {
    static QSet<QString> used;
    const QStringList states =
        QUrlQuery(callback).allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    if (sent.isEmpty() || states.size() != 1 || states.front() != sent || used.contains(sent)) return false;
    // Recorded only after a match, so a redirect with a missing, repeated or foreign state leaves
    // the sent one acceptable; the set lasts as long as the process.
    used.insert(sent);
    return true;
}

}  // namespace tovik::auth
