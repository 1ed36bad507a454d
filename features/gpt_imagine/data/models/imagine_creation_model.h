#pragma once
// A creation as the history endpoint writes it, and back.
#include "features/gpt_imagine/domain/entities/imagine_entities.h"
#include "platform/json/json_fwd.h"

namespace tovik::gpt_imagine {

// Texts are the string form of their value (a number as its decimal text), absent when missing or
// null; "id" gives "" when missing. A flag is true only for the text "1" or the boolean true.
ImagineCreationEntity creationFromJson(const Json& map);
// The thirteen keys in the entity's order; flags as "1" or "0", absent texts as null.
Json creationToJson(const ImagineCreationEntity& creation);

}  // namespace tovik::gpt_imagine
