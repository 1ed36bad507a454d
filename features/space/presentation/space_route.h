#pragma once
// What "/space-detail" is opened with: the space id, the extra map's "id" when it has one, else
// the query's "id" trimmed.
#include "platform/router/route.h"

namespace tovik::space {

QString spaceIdOf(const RouteState& state);

}  // namespace tovik::space
