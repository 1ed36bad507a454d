// Fuzzes the depth-capped JSON decoder that every outside JSON goes through: what it accepts must
// survive a copy, a dump and a second decode of the dump unchanged (nothing recursive may run out
// of stack on it).
#include "platform/json/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<tovik::Json> value = tovik::json::parse(text);
    if (!value) return 0;
    const tovik::Json copy = *value;
    const std::string dumped = tovik::json::dump(copy);
    const std::optional<tovik::Json> again = tovik::json::parse(dumped);
    if (!again) std::abort();
    if (tovik::json::dump(*again) != dumped) std::abort();
    return 0;
}
