// The JSON value type by name only, for headers: the full nlohmann header stays in the .cpp files
// that build or read values (include "platform/json/json.h" there).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tovik {

using Json = nlohmann::ordered_json;

}  // namespace tovik
