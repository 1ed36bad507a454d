#pragma once
// The accounts feature as the rest of the application sees it: its services, its three pages and
// the refresh of the signed-in account at start.

#include <QCoroTask>

class QWidget;

namespace tovik::auth {

enum class AuthPageKind { signIn, signUp, reset };

// Registers AuthApi, the three provider clients and AuthRepository when the repository is absent,
// then SignOut, UpdateUserInfo and GetPublicIpAddress when absent. Needs core::IApiClient.
void registerAuthSessionDependencies();

// The account page of `kind` inside its service scope (an AuthScope), as the route table shows it.
QWidget* makeAuthPage(AuthPageKind kind);
// Puts the three account pages into the route table: "/login", "/sign-up" and "/reset-password".
void registerAuthRoutes();

// Signs the account out through SignOut (the server confirms, then the session ends). A failure
// shows its message as a toast over `context` and keeps the session; true when signed out.
QCoro::Task<bool> signOutOfAccount(QWidget* context);

// Starts UpdateUserInfo and GetPublicIpAddress (each when registered) without waiting for them;
// each logs its own failure.
void refreshAccountInBackground();

}  // namespace tovik::auth
