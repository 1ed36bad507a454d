/*
 * Gathers the encryption keys from a settings store, falling back per key to the value configured
 * in the build. The overload without arguments opens the user's INI file and delegates to the
 * other, which accepts whatever store it is given.
 */
#include "core/config/security_settings.h"

#include <QSettings>

namespace tovik::core {

EncryptionKeys loadEncryptionKeys(const QSettings& settings) {
    EncryptionKeys keys;
    // The fallback applies only to an absent entry; one that is present but empty still wins.
    keys.recordKey = QByteArray::fromHex(
        settings.value(QStringLiteral("security/record_key"), QStringLiteral(TOVIK_RECORD_KEY_HEX))
            .toString()
            .toLatin1());
    keys.recordIv = QByteArray::fromHex(
        settings.value(QStringLiteral("security/record_iv"), QStringLiteral(TOVIK_RECORD_IV_HEX))
            .toString()
            .toLatin1());
    keys.queryKey =
        settings.value(QStringLiteral("security/query_key"), QStringLiteral(TOVIK_QUERY_KEY)).toString();
    return keys;
}

EncryptionKeys loadEncryptionKeys() {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tovik"),
                             QStringLiteral("tovik"));
    return loadEncryptionKeys(settings);
}

}  // namespace tovik::core
