#pragma once
// The use cases over the answer repository, one object each, registered once for the application.
#include "features/answer/domain/answer_repository.h"
#include "features/answer/domain/guest_answer_session.h"

#include <memory>

namespace tovik::answer {

class StreamAnswer {
  public:
    explicit StreamAnswer(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~StreamAnswer() = default;
    virtual Stream<AnswerStreamEvent> call(AnswerRequest request, core::RequestCancel cancel = {}) {
        return _repo->streamAnswer(std::move(request), std::move(cancel));
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

class FetchAnswerChat {
  public:
    explicit FetchAnswerChat(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~FetchAnswerChat() = default;
    virtual QCoro::Task<AnswerChatThread> call(QString chatId,
                                               std::optional<QString> spaceId = std::nullopt) {
        return _repo->fetchChatById(std::move(chatId), std::move(spaceId));
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

class TrackAnswerAdvertisers {
  public:
    explicit TrackAnswerAdvertisers(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~TrackAnswerAdvertisers() = default;
    virtual QCoro::Task<void> call(QString chatId, QString answer, QString prompt, int turnIndex) {
        return _repo->trackAdvertisers(std::move(chatId), std::move(answer), std::move(prompt), turnIndex);
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

class AssignGuestChat {
  public:
    AssignGuestChat(std::shared_ptr<AnswerRepository> repo, std::shared_ptr<GuestAnswerSession> session)
        : _repo(std::move(repo)), _session(std::move(session)) {}
    // Hands the guest's chat over to the signed-in account: a message to show, or none.
    QCoro::Task<std::optional<QString>> call() {
        if (!_session->canAssign()) co_return std::nullopt;
        auto result = co_await _repo->assignGuestChat(_session->chatId(), _session->tempSessionId());
        co_return result;
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
    std::shared_ptr<GuestAnswerSession> _session;
};

class SubmitAnswerFeedback {
  public:
    explicit SubmitAnswerFeedback(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~SubmitAnswerFeedback() = default;
    virtual QCoro::Task<bool> call(QString answer, QString chatId, QString feedbackType, QString prompt,
                                   int turnIndex) {
        return _repo->submitFeedback(std::move(answer), std::move(chatId), std::move(feedbackType),
                                     std::move(prompt), turnIndex);
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

class DownloadAnswerDocument {
  public:
    explicit DownloadAnswerDocument(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~DownloadAnswerDocument() = default;
    virtual QCoro::Task<std::optional<bool>> call(QString answer, QString format, QString prompt) {
        return _repo->downloadAnswer(std::move(answer), std::move(format), std::move(prompt));
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

}  // namespace tovik::answer
