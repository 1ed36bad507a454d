#pragma once
// The page of "/answer" and "/answer-session": one conversation, opened with the route's prompt.
#include "features/answer/public/answer_prompt.h"

#include <functional>

class QWidget;

namespace tovik::answer {

// `onHistoryChanged` runs after a finished turn or a deletion changed the saved conversations;
// `openLogin` is the guest's way to sign in ("Get Started", the login prompts).
QWidget* makeAnswerPage(AnswerPrompt prompt, std::function<void()> onHistoryChanged,
                        std::function<void()> openLogin);

}  // namespace tovik::answer
