#pragma once
// Minisign's prehashed signatures (Ed25519 over the BLAKE2b-512 of the file), checked with
// libsodium: the key id, the file's signature and the signature over the trusted comment.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tovik::app_update {

struct MinisignPublicKey {
    QByteArray keyId;  // 8 bytes
    QByteArray key;    // 32 bytes
    // The .pub file or its base64 line; none when it is not an Ed25519 key.
    static std::optional<MinisignPublicKey> parse(const QByteArray& text);
};

struct MinisignSignature {
    QByteArray keyId;           // 8 bytes
    QByteArray signature;       // 64 bytes, over BLAKE2b-512 of the file
    QByteArray trustedComment;  // after "trusted comment: "
    QByteArray globalSignature; // 64 bytes, over signature + trusted comment
    // Only the prehashed algorithm ("ED") is accepted; none for anything else.
    static std::optional<MinisignSignature> parse(const QByteArray& text);
};

// None when `filePath` carries a valid signature of `key`; else why not. The file is read as a
// stream; the trusted comment of a valid signature lands in `trustedComment`.
std::optional<QString> verifyMinisignFile(const QString& filePath, const QByteArray& signatureText,
                                          const MinisignPublicKey& key, QByteArray* trustedComment = nullptr);

// The same check for a file whose BLAKE2b-512 (64 bytes) is already known.
std::optional<QString> verifyMinisignPrehashed(const QByteArray& blake2b512, const QByteArray& signatureText,
                                               const MinisignPublicKey& key, QByteArray* trustedComment = nullptr);

}  // namespace tovik::app_update
