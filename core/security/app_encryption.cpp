/*
 * Transforms text in two ways: AES-128 in counter mode written as hexadecimal, and a keyed XOR
 * written as altered Base64. The transforms throw on unusable keys or malformed input. The two
 * functions at the end load the configured keys and turn such exceptions into an empty string, so
 * their callers cannot tell a failure from empty input.
 */
#include "core/security/app_encryption.h"

#include "core/config/security_settings.h"
#include "core/storage/local_store.h"
#include "platform/dynlib/shared_libraries.h"

#include <openssl/evp.h>

#include <memory>

namespace tovik::core {

AppEncryption::AppEncryption(EncryptionKeys keys) : _keys(std::move(keys)) {
    // OpenSSL receives bare pointers without lengths and reads 16 bytes from each, so a shorter
    // array would be read past its end.
    if (_keys.recordKey.size() != 16 || _keys.recordIv.size() != 16)
        throw FormatException("the record key and vector must be 16 bytes each");
}

QByteArray AppEncryption::crypt(const QByteArray& in) const {
    // Counter mode: the same operation encrypts and decrypts, no padding.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(TOVIK_CRYPTO(EVP_CIPHER_CTX_new)(),
                                                                        TOVIK_CRYPTO(EVP_CIPHER_CTX_free));
    // Counter mode yields as many bytes as it takes, so no room for an extra block is needed.
    QByteArray out(in.size(), Qt::Uninitialized);
    int len = 0;
    int tail = 0;
    // The calls run left to right and stop at the first failure, so len is already set when the
    // final call uses it as an offset.
    if (!ctx ||
        TOVIK_CRYPTO(EVP_EncryptInit_ex)(
            ctx.get(), TOVIK_CRYPTO(EVP_aes_128_ctr)(), nullptr,
            reinterpret_cast<const unsigned char*>(_keys.recordKey.constData()),
            reinterpret_cast<const unsigned char*>(_keys.recordIv.constData())) != 1 ||
        TOVIK_CRYPTO(EVP_EncryptUpdate)(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                                        reinterpret_cast<const unsigned char*>(in.constData()),
                                        int(in.size())) != 1 ||
        TOVIK_CRYPTO(EVP_EncryptFinal_ex)(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len,
                                          &tail) != 1) {
        throw std::runtime_error("AES-CTR failed");
    }
    out.resize(len + tail);
    return out;
}

QString AppEncryption::encrypt(const QString& plain) const {
    if (plain.isEmpty()) return QString();
    return QString::fromLatin1(crypt(plain.toUtf8()).toHex());
}

QString AppEncryption::decrypt(const QString& hex) const {
    if (hex.isEmpty()) return QString();
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    const auto digit = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    };
    // Stops before an unpaired last digit: "4a6" gives the single byte 4 * 16 + 10 = 74.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw FormatException("not hexadecimal text");
        bytes.append(char(hi * 16 + lo));
    }
    return QString::fromUtf8(crypt(bytes));  // malformed sequences become U+FFFD
}

QString queryCipherXor(const QString& text, const QString& keyString) {
    QString key = keyString;
    key.remove(QLatin1Char(' '));
    if (key.size() < 8) throw FormatException("key error");
    // Key characters after the 32nd have no effect.
    const qsizetype m = std::min<qsizetype>(key.size(), 32);
    QString out(text.size(), Qt::Uninitialized);
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Only the low five bits change, and only if one of bits 5 to 7 is set. Those bits
        // survive, so a second pass takes the same branch and restores the text: 'A' (65) with key
        // 'b' (98 & 31 = 2) gives 67, and 67 ^ 2 is 65 again.
        out[i] = QChar((u & 224) ? char16_t(u ^ (key[k].unicode() & 31)) : u);
        // The key advances past unchanged characters too, so position alone decides which key
        // character applies.
        k = (k + 1 == m) ? 0 : k + 1;
    }
    return out;
}

QString encryptQueryValue(const QString& text, const QString& keyString) {
    QByteArray b64 = queryCipherXor(text, keyString).toUtf8().toBase64();
    for (char& c : b64) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
        else if (c == '=')
            c = ',';
    }
    return QString::fromLatin1(b64);
}

QString encryptedAddressKey() {
    try {
        // A missing address counts as empty text, which also encodes to an empty string.
        return encryptQueryValue(LocalStore::ipAddress().value().value_or(QString()),
                                 loadEncryptionKeys().queryKey);
    } catch (const std::exception&) {
        return {};
    }
}

QString encryptWithConfiguredKeys(const QString& plain) {
    if (plain.isEmpty()) return {};
    try {
        return AppEncryption(loadEncryptionKeys()).encrypt(plain);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace tovik::core
