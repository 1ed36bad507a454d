/*
 * Reads the tab index a route asks for. The number is returned as given, with no range check, so
 * negative or too large values reach the caller.
 */
#include "features/gpt_drive/presentation/gpt_drive_route.h"

#include <QVariantMap>

namespace tovik::gpt_drive {

int gptDriveTabOf(const RouteState& state) {
    bool ok = false;
    const int fromQuery = state.queryParameters.value(QStringLiteral("tab")).toInt(&ok);
    if (ok) return fromQuery;
    if (const auto* map = state.extraAs<QVariantMap>()) {
        const QVariant v = map->value(QStringLiteral("initialIndex"));
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return v.toInt();
    }
    return 0;
}

}  // namespace tovik::gpt_drive
