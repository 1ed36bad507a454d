#pragma once
// The text sign-in shows for a failure it has no better words for.

#include <QString>

namespace tovik::auth {

inline const QString kGenericAuthError = QStringLiteral("Something went wrong. Please try again.");

}  // namespace tovik::auth
