/*
 * Puts the account pages into the route table and starts two background refreshes whose outcome no
 * caller sees. A refresh fetches its use case from the service locator, so the session
 * dependencies have to be registered first for it to do anything.
 */
#include "features/auth/auth_registration.h"

#include "features/auth/domain/auth_use_cases.h"
#include "features/auth/presentation/shell/auth_scope.h"
#include "features/routes/feature_routes.h"
#include "platform/locator/service_locator.h"

#include <QDebug>

namespace tovik::auth {
namespace {

template <typename UseCase>
QCoro::Task<void> runGuarded(const char* name) {
    // Nobody awaits this task, so an exception that left it would go unnoticed.
    try {
        // An unregistered use case ends the task quietly, without a log line.
        if (!locator().isRegistered<UseCase>()) co_return;
        auto useCase = locator().get<UseCase>();
        co_await useCase->call();
    } catch (const std::exception& e) {
        qDebug().noquote() << QString::fromLatin1(name) + QStringLiteral(" error: ") +
                                  QString::fromUtf8(e.what()) + QStringLiteral(", Stack trace: (none)");
    }
}

}  // namespace

QWidget* makeAuthPage(AuthPageKind kind) {
    return new AuthScope(kind);
}

void registerAuthRoutes() {
    const struct {
        const char* path;
        AuthPageKind kind;
    } pages[] = {{"/login", AuthPageKind::signIn},
                 {"/sign-up", AuthPageKind::signUp},
                 {"/reset-password", AuthPageKind::reset}};
    // The kind is captured by value, since `pages` is gone when a route is opened.
    for (const auto& p : pages)
        routes::registerRoutePage(
            QString::fromLatin1(p.path),
            [kind = p.kind](const RouteState&) -> QWidget* { return makeAuthPage(kind); });
}

void refreshAccountInBackground() {
    // Both started without waiting; each logs its own failure.
    runGuarded<UpdateUserInfo>("UpdateUserInfo");
    runGuarded<GetPublicIpAddress>("GetPublicIpAddress");
}

}  // namespace tovik::auth
