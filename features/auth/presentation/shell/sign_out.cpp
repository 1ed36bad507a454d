#include "features/auth/auth_registration.h"

#include "core/errors/exceptions.h"
#include "core/user/user_provider.h"
#include "features/auth/domain/auth_use_cases.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QPointer>

namespace tovik::auth {

QCoro::Task<bool> signOutOfAccount(QWidget* context) {
    QPointer<QWidget> where(context);
    QString problem = QStringLiteral("Unable to logout at the moment");
    try {
        if (locator().isRegistered<SignOut>()) {
            auto signOut = locator().get<SignOut>();
            co_await signOut->call();
        }
    } catch (const core::Failure& f) {
        problem = f.message();
    } catch (const std::exception&) {
        problem = QStringLiteral("Something went wrong. Please try again.");
    }
    // A rejected token ends the session on its own way (and goes to the sign-in page): no message.
    if (!core::UserProvider::isLoggedIn()) co_return true;
    if (where) ui::TovikSnackBar::showError(where, problem);
    co_return false;
}

}  // namespace tovik::auth
