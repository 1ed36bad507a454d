/*
 * Wraps three repository operations, streaming an answer, tracking its advertisers and sending
 * feedback, in one small class each. The classes share ownership of the repository and pass their
 * arguments on without checks of their own, so results and failures are the repository's. The call
 * methods are virtual, which lets a subclass replace a single operation.
 */
#pragma once
// The use cases over the answer repository, one object each, registered once for the application;
// those other features call are in the public face.
#include "features/answer/domain/answer_repository.h"
#include "features/answer/public/answer_chat_use_cases.h"
#include "features/answer/public/guest_answer_session.h"

#include <memory>

namespace tovik::answer {

// The repository must not be null, as call dereferences it directly.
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

class TrackAnswerAdvertisers {
  public:
    explicit TrackAnswerAdvertisers(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~TrackAnswerAdvertisers() = default;
    // AnswerCubit passes the turn's zero-based position in the conversation as turnIndex, not the
    // turn's id.
    virtual QCoro::Task<void> call(QString chatId, QString answer, QString prompt, int turnIndex) {
        return _repo->trackAdvertisers(std::move(chatId), std::move(answer), std::move(prompt), turnIndex);
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

class SubmitAnswerFeedback {
  public:
    explicit SubmitAnswerFeedback(std::shared_ptr<AnswerRepository> repo) : _repo(std::move(repo)) {}
    virtual ~SubmitAnswerFeedback() = default;
    // AnswerActionsCubit sends "like" or "dislike" as feedbackType and puts the previous vote back
    // when the result is false.
    virtual QCoro::Task<bool> call(QString answer, QString chatId, QString feedbackType, QString prompt,
                                   int turnIndex) {
        return _repo->submitFeedback(std::move(answer), std::move(chatId), std::move(feedbackType),
                                     std::move(prompt), turnIndex);
    }

  private:
    std::shared_ptr<AnswerRepository> _repo;
};

}  // namespace tovik::answer
