/*
 * Turns a saved conversation into a router location with its prompt, then navigates there. The
 * decision depends only on the arguments, so it can be tested without a window or a router; the
 * second function gathers the width and path and acts on the result.
 */
#include "features/chat_history/public/open_answer_session.h"

#include "core/routes/app_router.h"
#include "platform/router/router.h"
#include "platform/text/trim.h"

#include <QUrl>
#include <QWidget>

namespace tovik::chat_history {

std::optional<AnswerSessionTarget> answerSessionTarget(const QString& chatId, const QString& title,
                                                       double windowWidth, const QString& currentPath) {
    const QString id = text::trim(chatId);
    // An id of nothing but spaces gives no target, and openAnswerSession then leaves the router
    // alone.
    if (id.isEmpty()) return std::nullopt;
    AnswerSessionTarget t;
    t.prompt.query = text::trim(title);
    t.prompt.tool = prompt_bar::AnswerPromptTool::search;
    t.prompt.isIncognito = false;
    t.prompt.chatId = id;
    // Only the location is encoded: "a b" becomes "a%20b" here, while the prompt keeps "a b".
    t.location = QStringLiteral("/answer?chatId=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    t.go = windowWidth >= 600 || currentPath == u"/history-search";
    return t;
}

void openAnswerSession(QWidget* context, const QString& chatId, const QString& title) {
    Router* router = core::AppRouter::router();
    if (!router) return;
    // With no window to measure, 1024 counts as wide and leads to go.
    const double width = context && context->window() ? context->window()->width() : 1024;
    // The query is cut off because the path is compared as a whole.
    const QString path = router->location().section(u'?', 0, 0);
    const auto target = answerSessionTarget(chatId, title, width, path);
    if (!target) return;
    if (target->go)
        router->go(target->location, target->prompt);
    else
        router->push(target->location, target->prompt);
}

}  // namespace tovik::chat_history
