#pragma once
// The account services in the service locator: the application-wide set (sign-out and the two
// refreshes) and the page-scoped set each account page opens.

#include <QString>

namespace tovik::auth {

// Registers AuthApi, the three provider clients and AuthRepository when the repository is absent,
// then SignOut, UpdateUserInfo and GetPublicIpAddress when absent. Needs core::IApiClient.
void registerAuthSessionDependencies();

// Pushes a scope "auth-<microseconds>" with fresh instances and the page's AuthBloc; returns its name.
QString registerAuthScope();
// Drops the named scope when it exists (closing its AuthBloc).
void unregisterAuthScope(const QString& name);

}  // namespace tovik::auth
