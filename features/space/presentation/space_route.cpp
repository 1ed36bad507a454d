/*
 * Picks the id of the space a detail route shows; an extra map's id wins even when empty, and
 * stays untrimmed.
 */
#include "features/space/presentation/space_route.h"

#include <QVariantMap>

namespace tovik::space {

QString spaceIdOf(const RouteState& state) {
    if (const auto* map = state.extraAs<QVariantMap>(); map && map->contains(QStringLiteral("id")))
        return map->value(QStringLiteral("id")).toString();
    return state.queryParameters.value(QStringLiteral("id")).trimmed();
}

}  // namespace tovik::space
