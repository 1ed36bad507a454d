#pragma once
// What the conversation history offers the account pages after a sign-in: reload the history
// (awaited before the answer a guest waited for reopens) and find a chat's shown title. The shell
// registers it over the history; without it neither happens.
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tovik::auth {

struct AuthHistoryHooks {
    std::function<QCoro::Task<void>()> reload;
    std::function<std::optional<QString>(const QString& chatId)> displayTitle;
};

}  // namespace tovik::auth
