#pragma once
// The one rule for opening a saved conversation, shared by the sidebar and the history search.
#include "features/prompt_bar/public/answer_prompt.h"

#include <optional>

class QWidget;

namespace tovik::chat_history {

// Goes to (wide window, or from the history search) or pushes "/answer?chatId=..." with the prompt
// of the saved conversation as the extra; a blank id opens nothing.
void openAnswerSession(QWidget* context, const QString& chatId, const QString& title);
// The location and prompt openAnswerSession uses, and whether it goes (else pushes).
struct AnswerSessionTarget {
    QString location;
    prompt_bar::AnswerPrompt prompt;
    bool go = false;
};
std::optional<AnswerSessionTarget> answerSessionTarget(const QString& chatId, const QString& title,
                                                       double windowWidth, const QString& currentPath);

}  // namespace tovik::chat_history
