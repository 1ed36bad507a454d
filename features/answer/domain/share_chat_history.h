#pragma once
// The conversation history's sharing of one saved chat, as the answer page calls it. The history
// feature registers its implementation in the service locator; the page works without one.
#include <QCoroTask>
#include <QString>

namespace tovik::answer {

class ShareChatHistory {
  public:
    virtual ~ShareChatHistory() = default;
    // The shared chat id for the public link; raises a Failure when the server does not share.
    virtual QCoro::Task<QString> call(QString chatId) = 0;
};

}  // namespace tovik::answer
