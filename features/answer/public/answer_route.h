#pragma once
// The page of "/answer" and "/answer-session": one conversation, opened with the route's prompt.
#include "features/prompt_bar/public/answer_prompt.h"
#include "platform/router/route.h"

#include <any>
#include <functional>

class QWidget;

namespace tovik::answer {

// `onHistoryChanged` runs after a finished turn or a deletion changed the saved conversations;
// `openLogin` is the guest's way to sign in ("Get Started", the login prompts).
QWidget* makeAnswerPage(prompt_bar::AnswerPrompt prompt, std::function<void()> onHistoryChanged,
                        std::function<void()> openLogin);

// The page of "/answer-sources": a turn's sources and images, from the route's extra (what the
// answer page pushes); without one, an empty page on the sources tab.
QWidget* makeAnswerSourcesPage(const std::any& extra);

// The prompt a navigation to "/answer" or "/answer-session" carries: the extra AnswerPrompt (its
// chat id from the query when it has none), else a search for the extra text; "chatId" from the
// query, blank ones dropped.
prompt_bar::AnswerPrompt answerPrompt(const RouteState& state);
// "chat:<id>" or "query:<tool>:<text>": the same chat or query keeps its page.
QString answerPageIdentity(const prompt_bar::AnswerPrompt& prompt);

// Puts "/answer", "/answer-session" and "/answer-sources" into the route table; a finished turn
// or a deletion reloads the history through AnswerHistoryHooks::reload when it is registered.
void registerAnswerRoutes();

}  // namespace tovik::answer
