/*
 * Carries an account page from creation to its end. The constructor pushes a service scope, takes
 * the AuthBloc from it and builds the frame on that bloc; the destructor undoes this in a fixed
 * order. On the sign-in and sign-up pages a failure state becomes a snack bar, and a success state
 * starts openHome, which hands the guest's chat to the account before it navigates. That coroutine
 * can outlive the page, so it holds a guarded pointer and tests it again after waiting. Standard
 * exceptions from the hand-over, history reload and chat deletion are logged, and navigation still
 * goes ahead.
 */
#include "features/auth/presentation/shell/auth_scope.h"

#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/answer/public/answer_chat_use_cases.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/answer/public/guest_answer_session.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/shell/auth_injection.h"
#include "features/prompt_bar/public/answer_prompt.h"
#include "platform/locator/service_locator.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace tovik::auth {
namespace {

void logE(const QString& what, const std::exception& e) {
    qDebug().noquote() << "[E]" << what << e.what();
}

QCoro::Task<void> loadSignedInHistory() {
    if (!locator().isRegistered<AuthHistoryHooks>()) co_return;
    auto hooks = locator().get<AuthHistoryHooks>();
    if (!hooks->reload) co_return;
    // Caught here because openHome also starts this task without awaiting it, where no caller
    // would receive the exception.
    try {
        co_await hooks->reload();
    } catch (const std::exception& e) {
        logE(QStringLiteral("history reload:"), e);
    }
}

// Gives nothing for a blank chat id. The query is the history's title for the chat, or the trimmed
// prompt when that title is missing or blank: id " c1 " with title " " and prompt "Hi " gives chat
// "c1" and query "Hi".
std::optional<prompt_bar::AnswerPrompt> syncedAnswerPrompt(const QString& chatId, const QString& promptText) {
    const QString id = chatId.trimmed();
    if (id.isEmpty()) return std::nullopt;
    std::optional<QString> title;
    if (locator().isRegistered<AuthHistoryHooks>()) {
        auto hooks = locator().get<AuthHistoryHooks>();
        if (hooks->displayTitle) title = hooks->displayTitle(id);
    }
    const QString t = title.value_or(QString()).trimmed();
    prompt_bar::AnswerPrompt prompt;
    prompt.query = t.isEmpty() ? promptText.trimmed() : t;
    prompt.tool = prompt_bar::AnswerPromptTool::search;
    prompt.isIncognito = false;
    prompt.chatId = id;
    return prompt;
}

// The session is taken by value so that the coroutine keeps it alive across its awaits. The
// guest's present chat is spared: with "b" kept and "a", "", "b", "c" listed, "a" and "c" are
// deleted.
QCoro::Task<void> dropLimitedPrompts(std::shared_ptr<answer::GuestAnswerSession> session) {
    const QString kept = session->chatId();
    const QList<QString> limited = session->takeLimitedChatIds();
    if (!locator().isRegistered<answer::AnswerHistoryHooks>()) co_return;
    const auto deleter = locator().get<answer::AnswerHistoryHooks>()->deleteChat;
    if (!deleter) co_return;
    for (const QString& id : limited) {
        if (id.isEmpty() || id == kept) continue;
        // The try block sits inside the loop, so one failed deletion does not stop the ones after
        // it.
        try {
            QString chat = id;
            co_await deleter(std::move(chat));
        } catch (const std::exception& e) {
            logE(QStringLiteral("limited chat deletion:"), e);
        }
    }
}

// After a sign-in or sign-up: the guest's chat goes to the account, then the answer the guest
// waited for reopens, or the home page.
QCoro::Task<void> openHome(QPointer<QWidget> page) {
    std::shared_ptr<answer::GuestAnswerSession> session;
    if (locator().isRegistered<answer::GuestAnswerSession>())
        session = locator().get<answer::GuestAnswerSession>();
    // The session's values are read before the first await, so later steps use what held at the
    // moment of sign-in. resume can be true only with a session, which makes the dereference for
    // the unasked question valid.
    const bool resume = session && session->takeAnswerAfterLogin();
    const QString chatId = session ? session->chatId() : QString();
    const QString lastPrompt = session ? session->lastPrompt() : QString();
    // With no chat to reopen, the question goes to the home page's field rather than being lost.
    const QString unasked = resume && chatId.trimmed().isEmpty() ? session->takeQuestionWithoutChat() : QString();
    try {
        if (session && locator().isRegistered<answer::AssignGuestChat>()) {
            auto assign = locator().get<answer::AssignGuestChat>();
            const std::optional<QString> message = co_await assign->call();
            // A message means that a chat was handed over, and the limited chats are deleted only
            // then. The deletion goes on even if the page has gone meanwhile; just the snack bar
            // needs it.
            if (message) {
                if (page) ui::TovikSnackBar::showSuccess(page, *message);
                co_await dropLimitedPrompts(session);
            }
        }
    } catch (const std::exception& e) {
        logE(QStringLiteral("guest chat hand-over:"), e);
    }
    if (resume) {
        // Awaited here because syncedAnswerPrompt reads the chat's title from the history. When
        // there is no answer to resume, the reload is left running and the home page opens without
        // waiting for it.
        co_await loadSignedInHistory();
        if (!page) co_return;
        const auto prompt = syncedAnswerPrompt(chatId, lastPrompt);
        if (prompt && !prompt->chatId.value_or(QString()).trimmed().isEmpty()) {
            // The id is percent-encoded so that it stays one query value: "a&b" becomes "a%26b"
            // instead of starting a second parameter.
            if (auto* r = core::AppRouter::router())
                r->go(QStringLiteral("/answer?chatId=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(*prompt->chatId)),
                      *prompt);
            co_return;
        }
    } else {
        loadSignedInHistory();
    }
    if (!page) co_return;
    auto* r = core::AppRouter::router();
    if (!r) co_return;
    if (unasked.trimmed().isEmpty()) {
        r->go(QStringLiteral("/home"));
        co_return;
    }
    prompt_bar::AnswerPrompt question;
    question.query = unasked;
    r->go(QStringLiteral("/home"), question);
}

// Forgets the awaited answer when a guest leaves the account pages without signing in. Moving from
// one account page to another also destroys an AuthScope, so the wait is kept while the router's
// path is still one of the three; a query such as "/login?x=1" is ignored.
void clearAbandonedAnswerResume() {
    if (!locator().isRegistered<answer::GuestAnswerSession>() || core::UserProvider::isLoggedIn()) return;
    auto* r = core::AppRouter::router();
    if (!r) return;
    const QString path = QUrl(r->location()).path();
    if (path == QLatin1String("/login") || path == QLatin1String("/sign-up") ||
        path == QLatin1String("/reset-password"))
        return;
    locator().get<answer::GuestAnswerSession>()->clearAnswerAfterLogin();
}

}  // namespace

// The scope is pushed in the initializer list, so it exists before the body asks the locator for
// the AuthBloc.
AuthScope::AuthScope(AuthPageKind kind, QWidget* parent)
    : QWidget(parent), _scopeName(registerAuthScope()), _listens(kind != AuthPageKind::reset) {
    setObjectName(QStringLiteral("AuthScope"));
    _bloc = locator().get<AuthBloc>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new AuthPageFrame(kind, _bloc);
    layout->addWidget(_frame);
    if (_listens) {
        QPointer<QWidget> self(this);
        _listener = _bloc->stream().listen([self](const AuthState& state) {
            if (!self) return;
            if (const auto* failure = std::get_if<AuthFailure>(&state)) {
                if (auto* current = ui::TovikSnackBar::current(self)) current->dismiss();
                ui::TovikSnackBar::show(self, failure->message);
            } else if (std::holds_alternative<AuthSuccess>(state)) {
                openHome(self);
            }
        });
    }
}

AuthScope::~AuthScope() {
    // Cancelling first keeps further states away from a page being destroyed. The page then gives
    // up its own share of the bloc before the scope closes it; child widgets go later, in the
    // QWidget destructor, and may still hold a share until then.
    _listener.cancel();
    if (_listens) clearAbandonedAnswerResume();
    _bloc.reset();
    unregisterAuthScope(_scopeName);
}

}  // namespace tovik::auth
