/*
 * Checks the record cipher, the query value cipher and the loading of their keys. AppEncryption
 * turns text into lower-case hex and back. Query values are XORed by queryCipherXor, and
 * encryptQueryValue writes the result as URL-safe base64. The cipher tests use fixed keys, so
 * their results repeat, while the last test reads its keys through QSettings.
 */
#include "core/security/app_encryption.h"
#include "core/config/security_settings.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

using namespace tovik::core;

namespace {

// The query key holds spaces, which the XOR test strips before indexing: 16 characters leave 14
// entries.
EncryptionKeys testKeys() {
    return {QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
            QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"), QStringLiteral("abc def ghijklmn")};
}

}  // namespace

TEST(AppEncryption, CounterModeHexRoundTrip) {
    const AppEncryption enc(testKeys());
    EXPECT_EQ(enc.encrypt(""), "");
    EXPECT_EQ(enc.decrypt(""), "");
    for (const QString& plain :
         {QString("a"), QString::fromUtf8("{\"name\":\"Zoë 🙂\"}"), QString(100, 'x')}) {
        const QString hex = enc.encrypt(plain);
        // Two digits per UTF-8 byte and no padding: the JSON text has 17 UTF-16 units but 20
        // bytes, hence 40 digits.
        EXPECT_EQ(hex.size(), plain.toUtf8().size() * 2);
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]*$").match(hex).hasMatch());
        EXPECT_EQ(enc.encrypt(plain), hex);  // fixed vector: deterministic
        EXPECT_EQ(enc.decrypt(hex), plain);
        EXPECT_EQ(enc.decrypt(hex.toUpper()), plain);
        EXPECT_EQ(enc.decrypt(hex + "a"), plain);  // odd last digit ignored
    }
    EXPECT_THROW(enc.decrypt("zz"), FormatException);
}

TEST(AppEncryption, MatchesTheStandardAesCtrKeyStream) {
    // Known answer from `openssl enc -aes-128-ctr` with the NIST SP 800-38A key and counter;
    // 27 bytes cover one full block and a partial one (counter incremented once).
    const AppEncryption enc({QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c"),
                             QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"), "12345678"});
    // A round trip would also pass with a wrong key stream, since both directions would err alike;
    // a known answer rules that out.
    EXPECT_EQ(enc.encrypt("Tovik user record 0123456789"),
              "b8e3a91af34009c397a036078ffdce96520b4c0d554065562e974fee");
}

TEST(QueryScrambler, XorIsItsOwnInverseAndSkipsControlCharacters) {
    const QString key = testKeys().queryKey;
    const QString text = QStringLiteral("1.2.3.4\n\tline ü \u4e2d");
    const QString x = queryCipherXor(text, key);
    EXPECT_EQ(queryCipherXor(x, key), text);
    EXPECT_EQ(x[7], QChar('\n'));
    EXPECT_EQ(x[8], QChar('\t'));
    // The key position advances over unchanged code units: position 9 uses key entry 9.
    EXPECT_EQ(x[9].unicode(), char16_t('l' ^ (key.simplified().remove(' ')[9].unicode() & 31)));
    EXPECT_THROW(queryCipherXor("x", "short 7"), FormatException);
}

TEST(QueryScrambler, UrlSafeBase64) {
    const QString key = testKeys().queryKey;
    EXPECT_EQ(encryptQueryValue("", key), "");
    for (const QString& text : {QString("192.168.0.1"), QString("true"), QString::fromUtf8("€€€ ??? >>>")}) {
        const QString out = encryptQueryValue(text, key);
        EXPECT_FALSE(out.contains('+') || out.contains('/') || out.contains('='));
        const QByteArray standard = queryCipherXor(text, key).toUtf8().toBase64();
        // Equal length means padding is replaced, not dropped: "true" is 4 bytes, so 8 characters,
        // the last two of them commas.
        EXPECT_EQ(out.size(), standard.size());
        QByteArray back = out.toLatin1();
        back.replace('-', '+').replace('_', '/').replace(',', '=');
        EXPECT_EQ(queryCipherXor(QString::fromUtf8(QByteArray::fromBase64(back)), key), text);
    }
}

TEST(SecuritySettings, SettingsOverrideTheBuildValues) {
    // Declared before settings, so that QSettings is destroyed, and its file written, before the
    // directory is removed.
    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    const EncryptionKeys defaults = loadEncryptionKeys(settings);
    EXPECT_EQ(defaults.recordKey.size(), 16);
    EXPECT_EQ(defaults.recordIv.size(), 16);
    EXPECT_GE(defaults.queryKey.size(), 8);
    settings.setValue("security/query_key", "another-key-123");
    EXPECT_EQ(loadEncryptionKeys(settings).queryKey, "another-key-123");
}
