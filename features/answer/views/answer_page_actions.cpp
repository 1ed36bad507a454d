// The answer page's actions: submitting prompts, the deep-research report, the menu's share,
// delete and leave, and the scroll jumps.
#include "features/answer/views/answer_page.h"

#include "core/errors/exceptions.h"
#include "core/network/api_url.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/answer/presentation/answer_cubit.h"
#include "features/answer/presentation/answer_html.h"
#include "features/answer/presentation/answer_view_cubits.h"
#include "features/answer/public/answer_history_hooks.h"
#include "features/answer/public/answer_route.h"
#include "features/answer/views/answer_pin_scroll.h"
#include "features/answer/views/answer_turn_view.h"
#include "features/answer/widgets/answer_deep_research_panel.h"
#include "features/answer/widgets/answer_frame.h"
#include "features/answer/widgets/answer_prompt_rail.h"
#include "features/answer/widgets/answer_sources_page.h"
#include "features/answer/widgets/answer_style.h"
#include "features/answer/widgets/answer_thread_shimmer.h"
#include "features/answer/widgets/answer_turn_cards.h"
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/prompt/tovik_prompt_bar.h"
#include "ui_kit/prompt/tovik_prompt_field.h"
#include "ui_kit/public/theme_of.h"
#include "ui_kit/src/widgets/tovik_text.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tovik::answer {
namespace {

// Both parts go in as given, without escaping, so the domain must come bare, with no scheme or
// trailing slash, and the id must already fit a URL path.
QString shareUrl(const QString& domain, const QString& sharedId) {
    return u"https://"_qs + domain + u"/share/"_qs + sharedId;
}

}  // namespace

// ---- submitting ---------------------------------------------------------------------------------

void AnswerPage::submitText(const QString& text) {
    // Only the text is set; submit fills in the incognito flag, the space and a waiting selection
    // from the page.
    prompt_bar::AnswerPrompt p;
    p.query = text;
    submit(p);
}

// Both submitText and ask end here, so the rules for filling in a prompt and clearing up after it
// are kept in one place.
void AnswerPage::submit(prompt_bar::AnswerPrompt prompt) {
    // A blank prompt returns before anything is touched, so a waiting selection survives for the
    // next real question.
    if (prompt.query.trimmed().isEmpty()) return;
    const AnswerState& s = _cubit->state();
    // Incognito can be switched on by the prompt, by the page or by the first turn, but a prompt
    // can't switch it off for a thread that has it.
    const bool incognito = prompt.isIncognito || _prompt.isIncognito ||
                           (!s.turns.isEmpty() && s.turns.first().prompt.isIncognito);
    prompt.isIncognito = incognito;
    // What the prompt brings wins; the page's values only fill gaps. For the space, the page's own
    // prompt comes before the cubit's state.
    if (!prompt.spaceId) prompt.spaceId = _prompt.spaceId ? _prompt.spaceId : s.spaceId;
    if (!prompt.selectedContext) prompt.selectedContext = _pendingContext;
    if (!prompt.selectedContextIndex) prompt.selectedContextIndex = _pendingContextIndex;
    // Armed before the submission, so the hold is already up when the new turn arrives. The pass
    // it queues waits for the event loop and so runs after syncTurns below.
    _pin->armLatestPin();
    _cubit->submit(prompt);
    // The state is read again because the submission can have added a turn: with three turns now,
    // the active index becomes 2.
    _cubit->setActiveIndex(int(_cubit->state().turns.size()) - 1);
    _text->clear();
    _field->clearFocus();
    // The selection belongs to this one question; left in place, it would be attached to the next
    // one as well.
    _pendingContext.reset();
    _pendingContextIndex.reset();
    syncTurns(_cubit->state());
    updateChrome();
}

// Fixes the tool to search. The false incognito flag is only a starting value, as submit raises it
// again in an incognito thread.
void AnswerPage::ask(const QString& text) {
    prompt_bar::AnswerPrompt p;
    p.query = text;
    p.tool = prompt_bar::AnswerPromptTool::search;
    p.isIncognito = false;
    submit(p);
}

// Sends nothing: the text and its turn's position wait in the page until the next submit takes and
// clears them.
void AnswerPage::askAboutSelection(const QString& text, int turnId) {
    _pendingContext = text;
    // An id that isn't in the thread falls back to the first turn. With ids 7, 9 and 12, turnId 9
    // gives index 1.
    int index = 0;
    const auto& turns = _cubit->state().turns;
    for (int i = 0; i < turns.size(); ++i)
        if (turns[i].id == turnId) index = i;
    _pendingContextIndex = index;
    updateChrome();
    _field->setFocus();
}

// ---- reports ------------------------------------------------------------------------------------

void AnswerPage::openReport(int turnId, const QString& title) {
    // A page 840 px wide docks the report beside the thread; at 839 px it opens as a dialog
    // instead.
    if (width() >= 840) {
        if (_report) _report->deleteLater();
        _report = new AnswerDeepResearchPanel(
            turnId, title, [this] { closeReport(); }, true, this);
        _reportTurn = turnId;
        // The panel gets the current state before it is shown, so it needn't wait for the next
        // change to have content.
        _report->setState(_cubit->state());
        _report->show();
        layoutPage();
        update();
        return;
    }
    // A panel docked while the window was wider goes first, so the report isn't open twice.
    closeReport();
    const auto alive = _lifetime.token();
    // The state is passed as a function, not a value, so the dialog reads what the cubit holds at
    // the time it asks.
    showAnswerDeepResearchDialog(
        this, title, turnId, [this]() -> const AnswerState& { return _cubit->state(); },
        [this, alive](std::function<void()> refresh) {
            _cubit->stream().listen([alive, refresh](const AnswerState&) {
                if (alive) refresh();
            });
        });
}

// Does nothing without a docked panel, so callers needn't check first.
void AnswerPage::closeReport() {
    if (!_report) return;
    // The panel's own close handler calls this, so the panel may still be on the call stack;
    // deleteLater lets that call return first.
    _report->deleteLater();
    // Cleared before layoutPage, which must no longer find a panel to make room for.
    _report = nullptr;
    _reportTurn = -1;
    layoutPage();
    update();
}

// ---- menu actions -------------------------------------------------------------------------------

void AnswerPage::share() {
    const AnswerState& s = _cubit->state();
    QString title = s.activeTitle();
    // A chat without an id has nothing a link could point to, so its title is shared as plain
    // text; a blank title shares nothing.
    if (s.chatId.isEmpty()) {
        if (!title.trimmed().isEmpty()) ui::TovikShareAction::share(this, title, title);
        return;
    }
    if (title.isEmpty()) title = QStringLiteral("TovikGPT");
    // The lambda captures nothing on purpose: the closure dies when share returns, while the
    // coroutine may still be suspended. Parameters are copied into the coroutine's frame and stay
    // valid.
    auto run = [](AnswerPage* self, LifetimeGuard::Token alive, QString chatId,
                  QString title) -> QCoro::Task<void> {
        bool failed = false;
        try {
            // A missing hook throws, so it ends in the same error message as a share that fails.
            if (!self->_deps.shareChat) throw std::runtime_error("sharing is not available");
            QCoro::Task<QString> sharing = self->_deps.shareChat(chatId);
            const QString shared = co_await sharing;
            // The page can be destroyed during the await, so the token is checked before self is
            // used again.
            if (!alive) co_return;
            const QString domain =
                self->_deps.siteDomain.isEmpty() ? core::EnvConfig::extension() : self->_deps.siteDomain;
            QCoro::Task<void> dialog = ui::TovikShareLinkDialog::show(self, title, shareUrl(domain, shared));
            co_await dialog;
        } catch (...) {
            failed = true;
        }
        if (failed && alive) ui::TovikSnackBar::showError(self, QStringLiteral("Failed to share chat"));
    };
    // The returned task is dropped; the coroutine carries on by itself after this method has
    // returned.
    run(this, _lifetime.token(), s.chatId, title);
}

// Asks, deletes the saved chat if there is one, then leaves. As in share, the coroutine takes what
// it needs as parameters, not captures.
void AnswerPage::deleteAnswer() {
    auto run = [](AnswerPage* self, LifetimeGuard::Token alive) -> QCoro::Task<void> {
        QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
            self, QStringLiteral("Delete answer?"), QStringLiteral("This conversation will be removed."),
            QStringLiteral("Delete"),
            ui::TovikAppDialog::Confirmation{
                .icon = ui::TovikIcon::svg(QStringLiteral("assets/svgs/trash.svg"))
                            .withSize(22)
                            .withColor(ui::schemeOf(self).error),
                .isDestructive = true});
        const std::optional<bool> confirmed = co_await asking;
        // A dialog closed without an answer gives an empty optional, which also differs from true,
        // so only an explicit yes goes on.
        if (!alive || confirmed != true) co_return;
        // Copied, because the cubit's state can change while the deletion is awaited.
        const QString chatId = self->_cubit->state().chatId;
        if (!chatId.isEmpty() && self->_deps.deleteChat) {
            // A delete that fails keeps the page and says so; the chat is still there. The news of
            // the deletion comes back to this page too: it leaves once, from here.
            self->_left = true;
            QString failure;
            try {
                QCoro::Task<void> deleting = self->_deps.deleteChat(chatId);
                co_await deleting;
            } catch (const core::Failure& f) {
                failure = f.message();
            } catch (...) {
                failure = QStringLiteral("Can't Delete this conversation");
            }
            if (!alive) co_return;
            if (!failure.isEmpty()) {
                // Lowered again, or onChatDeleted would ignore a later deletion made elsewhere.
                self->_left = false;
                ui::TovikSnackBar::showError(
                    self, failure.isEmpty() ? QStringLiteral("Can't Delete this conversation") : failure);
                co_return;
            }
            // Skipped for a chat with no id or no deletion hook, as nothing saved was removed.
            if (self->_onHistoryChanged) self->_onHistoryChanged();
        }
        if (alive) self->leave();
    };
    run(this, _lifetime.token());
}

void AnswerPage::onChatDeleted(const QString& chatId) {
    const AnswerState& s = _cubit->state();
    if (_left || s.chatId.isEmpty()) return;
    // An empty id stands for all ordinary chats, so only incognito and space chats stay. Otherwise
    // the ids must match: a page on chat "a" ignores news of "b".
    if (chatId.isEmpty() ? _prompt.isIncognito || s.isSpaceChat() : chatId != s.chatId) return;
    // Deleted elsewhere (a sidebar entry's menu): the page goes as its own Delete makes it go. A
    // page covered by another leaves when it is shown again, not from under the one on top.
    if (!isVisible()) {
        _leaveWhenShown = true;
        return;
    }
    // Raised before leaving, so a second notice can't pop another route.
    _left = true;
    leave();
}

void AnswerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_leaveWhenShown || _left) return;
    // Both flags are settled before the timer is queued, so a second show event in between doesn't
    // queue a second leave.
    _leaveWhenShown = false;
    _left = true;
    // Not from inside the navigation that is showing it.
    QTimer::singleShot(0, this, [this, alive = _lifetime.token()] {
        if (alive) leave();
    });
}

void AnswerPage::leave() {
    _field->clearFocus();
    // The injected way out replaces the router entirely; with neither, the page stays where it is.
    if (_deps.leave) return _deps.leave();
    // Through the application's router, as every other page leaves.
    if (Router* router = core::AppRouter::router()) router->popOr(QStringLiteral("/home"));
}

// ---- scrolling ----------------------------------------------------------------------------------

void AnswerPage::onScrolled() {
    if (!_pin) return;  // the page is going
    // The pin brings the at-bottom flag up to date before the page is laid out again.
    _pin->scrolled();
    layoutPage();
}

void AnswerPage::scrollToEnd() {
    _pin->scrollToEnd();
}

// Takes a position in the thread, not a turn id. An index out of range moves nothing, yet still
// gives up the hold on the latest question.
void AnswerPage::scrollToTurn(int index) {
    _pin->scrollToTurn(index);
}

}  // namespace tovik::answer
