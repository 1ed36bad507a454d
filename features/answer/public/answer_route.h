#pragma once
// The page of "/answer" and "/answer-session": one conversation, opened with the route's prompt.
#include "features/answer/public/answer_prompt.h"

#include <any>
#include <functional>

class QWidget;

namespace tovik::answer {

// `onHistoryChanged` runs after a finished turn or a deletion changed the saved conversations;
// `openLogin` is the guest's way to sign in ("Get Started", the login prompts).
QWidget* makeAnswerPage(AnswerPrompt prompt, std::function<void()> onHistoryChanged,
                        std::function<void()> openLogin);

// The page of "/answer-sources": a turn's sources and images, from the route's extra (what the
// answer page pushes); without one, an empty page on the sources tab.
QWidget* makeAnswerSourcesPage(const std::any& extra);

}  // namespace tovik::answer
