#pragma once
// Charts wherever the research payloads carry them: as a list, under one of several member names,
// or as the object itself; values as numbers or formatted texts. Never fails: what cannot be read
// is skipped.
#include "features/razaravev/domain/entities/razaravev_answer_parts.h"
#include "platform/json/json_fwd.h"

#include <optional>

namespace tovik::razaravev {

struct RAzaravevGraphMapper {
    static QList<RAzaravevGraph> fromRaw(const Json& value);
    static std::optional<RAzaravevGraph> fromMap(const Json& object);
};

}  // namespace tovik::razaravev
