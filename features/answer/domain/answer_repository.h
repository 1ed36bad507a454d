#pragma once
// The contract of the answer backend as the engine sees it. Operations raise failures (never the
// data source's exceptions); the answer services swallow theirs and report false or nothing.
#include "core/errors/exceptions.h"  // the failures its operations raise
#include "core/network/api_types.h"
#include "features/answer/domain/answer_stream_event.h"
#include "platform/async/stream.h"

#include <QCoroTask>

namespace tovik::answer {

class AnswerRepository {
  public:
    virtual ~AnswerRepository() = default;
    // A single-subscription stream; nothing runs until it is listened to. Cancelling `cancel`
    // ends it without an error.
    virtual Stream<AnswerStreamEvent> streamAnswer(AnswerRequest request, core::RequestCancel cancel) = 0;
    virtual QString newSessionId() = 0;
    virtual QCoro::Task<AnswerChatThread> fetchChatById(QString chatId, std::optional<QString> spaceId) = 0;
    virtual QCoro::Task<std::optional<QString>> assignGuestChat(QString sessionChatId,
                                                                QString tempSessionId) = 0;
    virtual QCoro::Task<bool> submitFeedback(QString answer, QString chatId, QString feedbackType,
                                             QString prompt, int turnIndex) = 0;
    virtual QCoro::Task<std::optional<bool>> downloadAnswer(QString answer, QString format,
                                                            QString prompt) = 0;
    virtual QCoro::Task<void> trackAdvertisers(QString chatId, QString answer, QString prompt,
                                               int turnIndex) = 0;
};

}  // namespace tovik::answer
