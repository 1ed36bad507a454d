#pragma once
// The page-scoped account services each account page opens (the application-wide set is
// registerAuthSessionDependencies in auth_registration.h).

#include <QString>

namespace tovik::auth {

// Pushes a scope "auth-<microseconds>" with fresh instances and the page's AuthBloc; returns its name.
QString registerAuthScope();
// Drops the named scope when it exists (closing its AuthBloc).
void unregisterAuthScope(const QString& name);

}  // namespace tovik::auth
