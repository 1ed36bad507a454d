#pragma once
// What the answer engine, its page and the other features that make conversations need of the
// conversation history: the deletion and the sharing of one saved chat, the reload of the
// application's history list and the deletion of all of it. The history registers it in the
// service locator when it registers itself; without it nothing is deleted or reloaded and sharing
// fails.
#include <QCoroTask>
#include <QString>

#include <functional>

namespace tovik::answer {

struct AnswerHistoryHooks {
    // Deletes one saved chat; raises a Failure when the server does not confirm.
    std::function<QCoro::Task<void>(QString chatId)> deleteChat;
    // The shared chat id for the public link; raises a Failure when the server does not share.
    std::function<QCoro::Task<QString>(QString chatId)> shareChat;
    // Reloads the history list after a conversation was added or changed; errors stay in its state.
    std::function<void()> reload;
    // Deletes every saved chat and empties the history list; raises a Failure when the server
    // does not confirm.
    std::function<QCoro::Task<void>()> deleteAll;
};

}  // namespace tovik::answer
