/*
 * Converts a decision to its text name and back, falling to pending in both directions, so an
 * unrecognised value or name is not taken as an allowance.
 */
#include "rovivod_ai/src/domain/grants/permission_decision.h"

namespace tovik::rovivod_ai {

QString permissionDecisionName(PermissionDecision decision) {
    switch (decision) {
        case PermissionDecision::pending:
            return QStringLiteral("pending");
        case PermissionDecision::allowOnce:
            return QStringLiteral("allowOnce");
        case PermissionDecision::alwaysAllow:
            return QStringLiteral("alwaysAllow");
        case PermissionDecision::never:
            return QStringLiteral("never");
    }
    return QStringLiteral("pending");
}

PermissionDecision permissionDecisionFromName(const QString& name) {
    if (name == u"never") return PermissionDecision::never;
    if (name == u"alwaysAllow") return PermissionDecision::alwaysAllow;
    if (name == u"allowOnce") return PermissionDecision::allowOnce;
    // The match is exact and case-sensitive: "AlwaysAllow" ends up here, as does "pending" itself.
    return PermissionDecision::pending;
}

}  // namespace tovik::rovivod_ai
