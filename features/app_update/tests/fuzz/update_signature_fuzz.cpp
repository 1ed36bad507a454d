// Minisign signatures and keys as text from outside: parsing never crashes, and a signature that
// parses is never accepted for a digest it was not made over with a key it was not made with.
#include "features/app_update/data/minisign.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    using namespace tovik::app_update;
    (void)MinisignPublicKey::parse(text);
    const auto sig = MinisignSignature::parse(text);
    if (!sig) return 0;
    MinisignPublicKey key{sig->keyId, QByteArray(32, '\x01')};
    if (!verifyMinisignPrehashed(QByteArray(64, '\0'), text, key)) std::abort();
    return 0;
}
