// Fuzz target for the font container, the table readers and the charstring and glyf interpreters:
// any input must end as a result or a FontFormatException, never as a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "kiv_latex/otf/fuzz/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tovik::otf::fuzz::exerciseBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
