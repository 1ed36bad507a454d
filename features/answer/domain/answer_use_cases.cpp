/*
 * Forwards chat fetches and document downloads to the answer repository, and asks it to assign a
 * guest's chat when the guest session holds the ids for that.
 */
#include "features/answer/domain/answer_use_cases.h"

namespace tovik::answer {

QCoro::Task<AnswerChatThread> FetchAnswerChat::call(QString chatId, std::optional<QString> spaceId) {
    return _repo->fetchChatById(std::move(chatId), std::move(spaceId));
}

QCoro::Task<std::optional<QString>> AssignGuestChat::call() {
    // With an empty chat id or temporary session id, nullopt comes back and the repository is not
    // called.
    if (!_session->canAssign()) co_return std::nullopt;
    auto result = co_await _repo->assignGuestChat(_session->chatId(), _session->tempSessionId());
    co_return result;
}

QCoro::Task<std::optional<bool>> DownloadAnswerDocument::call(QString answer, QString format,
                                                              QString prompt) {
    return _repo->downloadAnswer(std::move(answer), std::move(format), std::move(prompt));
}

}  // namespace tovik::answer
