#pragma once
// The conversation history's deletion of one saved chat, as the answer engine calls it. The history
// feature registers its implementation in the service locator; the engine works without one.
#include <QCoroTask>
#include <QString>

namespace tovik::answer {

class DeleteChatHistory {
  public:
    virtual ~DeleteChatHistory() = default;
    // Raises a Failure when the server does not confirm.
    virtual QCoro::Task<void> call(QString chatId) = 0;
};

}  // namespace tovik::answer
