#pragma once

#include <QString>

namespace tovik::rovivod_ai {

// The user's answer on a permission card. The text names are the persisted form of an answer.
enum class PermissionDecision { pending, allowOnce, alwaysAllow, never };

QString permissionDecisionName(PermissionDecision decision);
// "never", "alwaysAllow" and "allowOnce" read back as themselves; any other text is pending.
PermissionDecision permissionDecisionFromName(const QString& name);

}  // namespace tovik::rovivod_ai
