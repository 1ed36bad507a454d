/*
 * Reads the answer page's prompt from a route and gives each prompt a text identity: the chat
 * where there is one, otherwise tool and query.
 */
#include "features/answer/public/answer_route.h"

namespace tovik::answer {

prompt_bar::AnswerPrompt answerPrompt(const RouteState& state) {
    const QString chatId = state.queryParameters.value(QStringLiteral("chatId")).trimmed();
    if (const auto* prompt = state.extraAs<prompt_bar::AnswerPrompt>()) {
        // A chat id in the prompt itself wins; one from the query parameters only fills a blank.
        if (!prompt->chatId.value_or(QString()).trimmed().isEmpty() || chatId.isEmpty()) return *prompt;
        prompt_bar::AnswerPrompt copy = *prompt;
        copy.chatId = chatId;
        return copy;
    }
    prompt_bar::AnswerPrompt prompt;
    if (const auto* text = state.extraAs<QString>()) prompt.query = *text;
    prompt.tool = prompt_bar::AnswerPromptTool::search;
    prompt.isIncognito = false;
    if (!chatId.isEmpty()) prompt.chatId = chatId;
    return prompt;
}

QString answerPageIdentity(const prompt_bar::AnswerPrompt& prompt) {
    const QString chatId = prompt.chatId.value_or(QString()).trimmed();
    if (!chatId.isEmpty()) return QStringLiteral("chat:") + chatId;
    // Without a dot in the name, section() returns the whole of it.
    const QString tool = toString(prompt.tool).section(u'.', -1);
    return QStringLiteral("query:") + tool + u':' + prompt.query;
}

}  // namespace tovik::answer
