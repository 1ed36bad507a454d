#pragma once
// Rebuilds the turns of a saved chat from the reply of "app/getchatcontent": splits the stored HTML
// into the answer, its source lists and its shopping block, reads sources, images, products,
// places and the video, and infers the tool each turn was asked with.
#include "features/answer/domain/answer_types.h"

#include <stdexcept>

namespace tovik::answer {

// A reply whose values do not have the expected types.
class ChatContentFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws ChatContentFormatError for a reply that cannot be read.
AnswerChatThread readChatThread(const Json& reply, const QString& requestedChatId,
                                const std::optional<QString>& spaceId);

// A generated picture: an image with a short caption and no headings, lists or tables.
bool isGeneratedImageAnswer(const QString& html);

}  // namespace tovik::answer
