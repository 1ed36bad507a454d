#pragma once
// The spaces feature: its data layer, use cases and state holders in the service locator, and
// its pages at "/space" and "/space-detail". Registers nothing a second time.
#include "platform/router/router.h"

#include <QString>

#include <functional>
#include <optional>

namespace tovik::space {

using SpaceIdentityProvider = std::function<std::optional<QString>()>;

// Without providers the signed-in user of the session is read at each request.
void registerSpaceDependencies(SpaceIdentityProvider emailProvider = {},
                               SpaceIdentityProvider uidProvider = {},
                               SpaceIdentityProvider userIdProvider = {});
// The same registration with the session's providers, for a page that finds nothing registered.
void initSpaceDependencies();
// The id "/space-detail" opens: the id of a space given as the route's extra, else the query's
// "id", trimmed.
QString detailSpaceId(const RouteState& state);

}  // namespace tovik::space
