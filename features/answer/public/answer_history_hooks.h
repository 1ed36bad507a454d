#pragma once
// What the answer engine, its page and the other features that make conversations need of the
// conversation history: the deletion and the sharing of one saved chat, the reload of the
// application's history list and the deletion of all of it. The history registers it in the
// service locator when it registers itself; without it nothing is deleted or reloaded and sharing
// fails.
#include "platform/async/stream_controller.h"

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
    // The id of every saved chat the history deleted, wherever the deletion began (a sidebar
    // entry's menu, the page's own menu); an empty id when every chat went. A page that shows one
    // leaves it, so that a follow-up never goes to a chat that no longer exists.
    StreamController<QString> deleted = StreamController<QString>::broadcast();
};

}  // namespace tovik::answer
