// Fuzz target for the package converters that work on text alone: any bytes, read as a chemical
// formula, a physical quantity or a list of derivative orders, must convert without a crash, a
// hang or unbounded output.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "kiv_latex/tex/packages/packages.h"

using namespace tovik::latex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
        case 0:
            (void)pkg::ceToTex(text);
            break;
        case 1:
            (void)pkg::puToTex(text);
            break;
        default:
            (void)pkg::mixedOrderText(text.split(u','));
            break;
    }
    return 0;
}
