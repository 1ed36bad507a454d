#pragma once

#include "core/security/app_encryption.h"

class QSettings;

namespace tovik::core {

// The keys of the record encryption and the query scrambler come from settings (group
// "security": "record_key" and "record_iv" as hexadecimal, "query_key" as text). When a
// setting is absent the build's configured value is used (CMake cache variables
// TOVIK_RECORD_KEY_HEX, TOVIK_RECORD_IV_HEX, TOVIK_QUERY_KEY), so a deployment sets the
// values that wrote its stored records and that its backend expects.
EncryptionKeys loadEncryptionKeys(const QSettings& settings);
EncryptionKeys loadEncryptionKeys();  // from the application's settings file

}  // namespace tovik::core
