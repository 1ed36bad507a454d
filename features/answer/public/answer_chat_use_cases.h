#pragma once
// The answer engine's use cases that other features call: a saved chat read back, the guest's chat
// handed to the account after a sign-in, and an answer downloaded as a document. The answer
// engine's registration puts one of each into the service locator.
#include "features/answer/public/answer_turn.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tovik::answer {

class AnswerRepository;
class GuestAnswerSession;

class FetchAnswerChat {
  public:
    explicit FetchAnswerChat(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~FetchAnswerChat() = default;
    virtual QCoro::Task<AnswerChatThread> call(QString chatId, std::optional<QString> spaceId = std::nullopt);

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

class AssignGuestChat {
  public:
    AssignGuestChat(std::shared_ptr<AnswerRepository> repo, std::shared_ptr<GuestAnswerSession> session)
        : _repo(std::move(repo)), _session(std::move(session)) {}
    // Hands the guest's chat over to the signed-in account: a message to show, or none.
    QCoro::Task<std::optional<QString>> call();

  private:
    std::shared_ptr<AnswerRepository> _repo;
    std::shared_ptr<GuestAnswerSession> _session;
};

class DownloadAnswerDocument {
  public:
    explicit DownloadAnswerDocument(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~DownloadAnswerDocument() = default;
    virtual QCoro::Task<std::optional<bool>> call(QString answer, QString format, QString prompt);

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

}  // namespace tovik::answer
