#pragma once
// The "delete-account" page. While the account switch is off it shows nothing and closes itself
// after its first frame; on, it shows the form whose confirmation signs the user out.
#include <QWidget>

#include <QCoroTask>
#include <functional>
#include <optional>

namespace tovik::settings {

// `enabled` none: the application's switch; `signOut` none: the account's sign-out.
QWidget* makeDeleteAccountPage(std::optional<bool> enabled = std::nullopt,
                               std::function<QCoro::Task<void>()> signOut = {});

}  // namespace tovik::settings
