#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace tovik::core {

// Thrown for input that is not what a transform expects (non-hexadecimal cipher text, a
// query key that is too short).
class FormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The keys of the two text transforms. They are configuration shared with stored records and
// with the backend, read from settings (see core/config/security_settings.h), never literals
// at the call sites.
struct EncryptionKeys {
    QByteArray recordKey;  // 16 bytes, AES-128
    QByteArray recordIv;   // 16 bytes, the initial counter block
    QString queryKey;      // the query scrambler's key string
};

// AES-128 in counter mode over UTF-8, written as lower-case hexadecimal; used for the
// signed-in user record only.
class AppEncryption {
  public:
    explicit AppEncryption(EncryptionKeys keys);
    QString encrypt(const QString& plain) const;
    // Throws FormatException on a pair that is not hexadecimal; an odd last digit is ignored.
    QString decrypt(const QString& hex) const;

  private:
    QByteArray crypt(const QByteArray& in) const;
    EncryptionKeys _keys;
};

// The keyed XOR of the query scrambler (its own inverse); throws FormatException("key error")
// when fewer than 8 non-space key characters are configured.
QString queryCipherXor(const QString& text, const QString& keyString);
// queryCipherXor, then UTF-8, standard Base64, and "+/=" replaced by "-_,".
QString encryptQueryValue(const QString& text, const QString& keyString);

// The stored public address scrambled with the configured query key, as the services take it;
// empty when no usable key is configured, so nothing readable goes out.
QString encryptedAddressKey();
// `plain` encrypted with the configured keys; empty for an empty text or without usable keys.
QString encryptWithConfiguredKeys(const QString& plain);

}  // namespace tovik::core
