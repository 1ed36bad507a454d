/*
 * Parses the text forms of a minisign public key and signature, and checks a signature against a
 * file or against a digest made elsewhere. Checking a file adds only the hashing: its BLAKE2b-512
 * goes through the same prehashed check. The parsers return none on malformed input, while the
 * verifiers work the other way round: none means the check passed, and a string says why it did
 * not.
 */
#include "features/app_update/data/minisign.h"

#include <QFile>
#include <QList>

#include <sodium.h>

namespace tovik::app_update {
namespace {

// Splits at line feeds and drops one carriage return per line. Blank lines at the end go too, so a
// signature file ending in a newline still counts as four lines.
QList<QByteArray> lines(const QByteArray& text) {
    QList<QByteArray> out;
    for (QByteArray l : text.split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        out << l;
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    return out;
}

std::optional<QByteArray> base64Exact(const QByteArray& line, int size) {
    // Aborting on bad characters matters: the lenient default skips them, and damaged text could
    // still decode to the wanted length.
    const auto decoded = QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) return std::nullopt;
    return decoded.decoded;
}

bool sodiumReady() {
    // sodium_init returns 1 when the library is already initialised, so only a negative value is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::optional<MinisignPublicKey> MinisignPublicKey::parse(const QByteArray& text) {
    QByteArray line;
    for (const QByteArray& l : lines(text))
        if (!l.trimmed().isEmpty() && !l.startsWith("untrusted comment:")) line = l;
    // With several lines that are not comments the last one counts. The 42 bytes are 2 of
    // algorithm, 8 of key id and 32 of key; an empty text fails the size check.
    const auto raw = base64Exact(line, 42);
    if (!raw || !raw->startsWith("Ed")) return std::nullopt;
    return MinisignPublicKey{raw->mid(2, 8), raw->mid(10, 32)};
}

std::optional<MinisignSignature> MinisignSignature::parse(const QByteArray& text) {
    const QList<QByteArray> l = lines(text);
    if (l.size() != 4 || !l[0].startsWith("untrusted comment:") || !l[2].startsWith("trusted comment: ")) return std::nullopt;
    // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature.
    const auto raw = base64Exact(l[1], 74);
    const auto global = base64Exact(l[3], 64);
    if (!raw || !global || !raw->startsWith("ED")) return std::nullopt;
    // 17 is the length of "trusted comment: ", so the comment starts right behind its space; it is
    // not trimmed, because its exact bytes are signed.
    return MinisignSignature{raw->mid(2, 8), raw->mid(10, 64), l[2].mid(17), *global};
}

std::optional<QString> verifyMinisignFile(const QString& filePath, const QByteArray& signatureText,
                                          const MinisignPublicKey& key, QByteArray* trustedComment) {
    if (!sodiumReady()) return QStringLiteral("The signature library did not start.");
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The update cannot be read.");
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) return QStringLiteral("The update cannot be read.");
        if (n == 0) break;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), size_t(n));
    }
    QByteArray digest(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()));
    return verifyMinisignPrehashed(digest, signatureText, key, trustedComment);
}

std::optional<QString> verifyMinisignPrehashed(const QByteArray& digest, const QByteArray& signatureText,
                                               const MinisignPublicKey& key, QByteArray* trustedComment) {
    if (!sodiumReady()) return QStringLiteral("The signature library did not start.");
    const auto sig = MinisignSignature::parse(signatureText);
    if (!sig) return QStringLiteral("The signature is not a prehashed minisign signature.");
    if (sig->keyId != key.keyId) return QStringLiteral("The signature was made with another key.");
    // libsodium reads through bare pointers, so the length is settled before the digest is used.
    if (digest.size() != crypto_generichash_BYTES_MAX) return QStringLiteral("The update cannot be read.");
    const auto* pk = reinterpret_cast<const unsigned char*>(key.key.constData());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->signature.constData()),
                                    reinterpret_cast<const unsigned char*>(digest.constData()), size_t(digest.size()),
                                    pk) != 0)
        return QStringLiteral("The update's signature does not match.");
    // The global signature covers the 64 signature bytes followed directly by the comment, without
    // its prefix, which ties the comment to this very file.
    const QByteArray signedComment = sig->signature + sig->trustedComment;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->globalSignature.constData()),
                                    reinterpret_cast<const unsigned char*>(signedComment.constData()),
                                    size_t(signedComment.size()), pk) != 0)
        return QStringLiteral("The signature's comment does not match.");
    // Set only after both signatures match; on a failure the caller's value stays as it was.
    if (trustedComment) *trustedComment = sig->trustedComment;
    return std::nullopt;
}

}  // namespace tovik::app_update
