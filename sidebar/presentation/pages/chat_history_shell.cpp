/*
 * Keeps a sidebar page in step with three sources: the chat history cubit, the coins badge and the
 * sign-in state. History states that change and badge changes lead to rebuild(), which hands the
 * page a complete new input made from the base input, the last state seen and the badge. The
 * page's callbacks go the other way, to the cubit, the router or the dialogs. Share states drive
 * an overlay, a link dialog or an error instead of a rebuild. Dialogs and downloads run as
 * coroutines that may outlast the widget, so they carry a lifetime token and test it before
 * touching the shell.
 */
#include "sidebar/presentation/pages/chat_history_shell.h"

#include "core/network/api_url.h"
#include "core/routes/app_router.h"
#include "core/user/user_provider.h"
#include "features/answer/public/answer_chat_use_cases.h"
#include "features/answer/public/answer_plain_text.h"
#include "features/chat_history/public/chat_history_cubit.h"
#include "features/chat_history/public/open_answer_session.h"
#include "features/coins/public/coins_balance_manager.h"
#include "platform/locator/service_locator.h"
#include "platform/router/router.h"
#include "ui_kit/components/dialogs/tovik_app_dialog.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/public/theme_of.h"

#include <QResizeEvent>

namespace tovik::sidebar {

ChatHistoryShell::ChatHistoryShell(QWidget* child, SidebarShellInput base,
                                   std::shared_ptr<chat_history::ChatHistoryCubit> cubit,
                                   std::shared_ptr<coins::CoinsBalanceManager> coins, QWidget* parent)
    : QWidget(parent), _cubit(std::move(cubit)), _coins(std::move(coins)), _base(std::move(base)) {
    setObjectName(QStringLiteral("chat-history-shell"));
    // Must be set before the page is made, because input() reads _shown.
    _shown = _cubit->state();
    // Made with the history as it stands: made with the base alone, its views were built twice.
    _page = new SidebarShellPage(child, input(), this);
    // Listening starts before load() below, so states emitted by that first load reach onState().
    _states = _cubit->stream().listen([this](const chat_history::ChatHistoryState& next) {
        const chat_history::ChatHistoryState previous = _shown;
        onState(previous, next);
    });
    if (_coins) _badgeListener = _coins->coinsBadge.addListener([this] { rebuild(); });
    _cubit->load();
    if (_coins && core::UserProvider::isLoggedIn()) _coins->refresh();
    _session = core::UserProvider::authStateStream().listen([this](bool signedIn) {
        if (signedIn) {
            if (_coins) _coins->refresh();
            // The sign-in session listener of the accounts feature does not reload the history
            // yet; until it does, the shell does (a second load only supersedes the first).
            _cubit->load();
            return;
        }
        // Signing out asks for the history again as well; the shell never empties the list itself,
        // so the page changes when the cubit emits.
        if (_coins) _coins->clear();
        _cubit->load();
    });
}

// Ending the lifetime first makes the tokens held by suspended coroutines test false. The three
// listeners capture this, and the cubit and coins manager are shared and may outlive the shell, so
// each has to be detached here.
ChatHistoryShell::~ChatHistoryShell() {
    _lifetime.end();
    _states.cancel();
    _session.cancel();
    if (_coins) _coins->coinsBadge.removeListener(_badgeListener);
}

void ChatHistoryShell::resizeEvent(QResizeEvent* e) {
    // No layout manages the page, so it gets its size only from here.
    _page->setGeometry(rect());
    QWidget::resizeEvent(e);
}

QString ChatHistoryShell::deleteMessage(const QString& title) {
    return QStringLiteral("Are you sure you want to delete \"") + title +
           QStringLiteral("\"? This action cannot be undone.");
}

void ChatHistoryShell::onState(const chat_history::ChatHistoryState& previous,
                               const chat_history::ChatHistoryState& next) {
    // Tested before the equality check, so a share state equal to the last one still gets its
    // reaction. The page keeps its present input meanwhile.
    if (next.isShare()) {
        _shown = next;
        reactToShare(next);
        return;
    }
    if (next == previous) return;
    _shown = next;
    rebuild();
}

// Converts the cubit's groups into the sidebar's own type, with failure and empty states giving no
// groups. The memo compares size and data address, not content. That holds because _memoGroups
// shares the list's buffer: the address cannot be reused while it is kept, and a writer elsewhere
// detaches to a new one.
QList<SidebarHistoryGroup> ChatHistoryShell::groupsOf(const chat_history::ChatHistoryState& state) {
    static const chat_history::ChatHistoryGroups none;
    const bool noGroups = state.status == chat_history::ChatHistoryStatus::failure ||
                          state.status == chat_history::ChatHistoryStatus::empty;
    const chat_history::ChatHistoryGroups& groups = noGroups ? none : state.groups;
    // The very list converted last time gives the groups made then.
    if (groups.size() == _memoGroups.size() && groups.constData() == _memoGroups.constData())
        return _memoSidebar;
    QList<SidebarHistoryGroup> out;
    for (const auto& g : groups) {
        SidebarHistoryGroup sg{g.label, {}};
        for (const auto& item : g.items) sg.entries.append({item.id, item.displayTitle()});
        out.append(sg);
    }
    _memoGroups = groups;
    _memoSidebar = out;
    // Counts real conversions; calls answered from the memo leave it unchanged.
    ++_conversions;
    return out;
}

// Searches the cubit's current groups rather than _shown, and gives an empty string when the id is
// not among them.
QString ChatHistoryShell::titleFor(const QString& chatId) const {
    for (const auto& g : _cubit->groups())
        for (const auto& item : g.items)
            if (item.id == chatId) return item.displayTitle();
    return {};
}

SidebarShellInput ChatHistoryShell::input() {
    SidebarShellInput input = _base;
    input.historyGroups = groupsOf(_shown);
    // Needs historyGroups filled in above. A reload with three groups already listed gives false,
    // so loading is reported only when there is nothing to list.
    input.historyLoading =
        _shown.status == chat_history::ChatHistoryStatus::loading && input.historyGroups.isEmpty();
    input.historyLoadingMore =
        _shown.status == chat_history::ChatHistoryStatus::loaded && _shown.isLoadingMore;
    input.historyHasMore = _shown.status == chat_history::ChatHistoryStatus::loaded && _shown.hasMore;
    input.onHistoryAction = [this](const SidebarHistoryEntry& e, SidebarHistoryAction a) {
        onHistoryAction(e, a);
    };
    input.coinsBadge = _coins ? _coins->coinsBadge.value() : std::nullopt;
    input.onOpenHistory = [this](const QString& chatId) {
        chat_history::openAnswerSession(this, chatId, titleFor(chatId));
    };
    input.onViewAllHistory = [this] {
        Router* r = core::AppRouter::router();
        if (!r) return;
        // Measured on the top-level window, not on the sidebar: a width of 600 uses go, 599 uses
        // push.
        if (window()->width() >= 600)
            r->go(QStringLiteral("/history-search"));
        else
            r->push(QStringLiteral("/history-search"));
    };
    // Holds the cubit itself instead of this, so the callback does not depend on the shell.
    input.onLoadMoreHistory = [cubit = _cubit] { cubit->loadMore(); };
    return input;
}

void ChatHistoryShell::rebuild() {
    _page->setInput(input());
}

void ChatHistoryShell::reactToShare(const chat_history::ChatHistoryState& state) {
    switch (state.status) {
        case chat_history::ChatHistoryStatus::shareInProgress:
            ui::TovikBusyOverlay::show();
            break;
        case chat_history::ChatHistoryStatus::shareReady: {
            ui::TovikBusyOverlay::dismiss();
            // The lambda captures nothing: a coroutine's parameters are copied into its frame,
            // while captures would be gone with the lambda once this case ends.
            auto run = [](ChatHistoryShell* self, LifetimeGuard::Token alive, QString url,
                          std::shared_ptr<chat_history::ChatHistoryCubit> cubit) -> QCoro::Task<void> {
                if (alive) {
                    QCoro::Task<void> dialog =
                        ui::TovikShareLinkDialog::show(self, core::EnvConfig::name(), url);
                    co_await dialog;
                }
                // Reached even when the shell is gone, since the cubit came in as a shared
                // pointer; the share is completed either way.
                cubit->completeShare();
            };
            run(this, _lifetime.token(), state.shareUrl, _cubit);
            break;
        }
        case chat_history::ChatHistoryStatus::shareFailure:
            ui::TovikBusyOverlay::dismiss();
            ui::TovikSnackBar::showError(this, state.message);
            // There is no dialog to wait for, so the share is completed at once.
            _cubit->completeShare();
            break;
        default:
            break;
    }
}

void ChatHistoryShell::onHistoryAction(const SidebarHistoryEntry& entry, SidebarHistoryAction action) {
    switch (action) {
        case SidebarHistoryAction::share:
            _cubit->shareChat(entry.chatId);
            break;
        case SidebarHistoryAction::download:
            handleDownload(entry);
            break;
        // Every action other than share and download lands here, so a new one needs its own case
        // or it will ask to delete the chat.
        default:
            handleDelete(entry);
            break;
    }
}

void ChatHistoryShell::handleDelete(const SidebarHistoryEntry& entry) {
    auto run = [](ChatHistoryShell* self, LifetimeGuard::Token alive, SidebarHistoryEntry entry,
                  std::shared_ptr<chat_history::ChatHistoryCubit> cubit) -> QCoro::Task<void> {
        QCoro::Task<std::optional<bool>> asking = ui::TovikAppDialog::showConfirmation(
            self, QStringLiteral("Delete Chat?"), deleteMessage(entry.title), QStringLiteral("Delete"),
            ui::TovikAppDialog::Confirmation{
                .cancelLabel = QStringLiteral("Cancel"),
                .icon = ui::TovikIcon::svg(QStringLiteral("assets/svgs/trash.svg"))
                            .withColor(ui::schemeOf(self).error),
                .isDestructive = true});
        const std::optional<bool> confirmed = co_await asking;
        // A dialog closed without an answer gives nullopt, which counts as a refusal just like
        // false.
        if (confirmed != true || !alive) co_return;
        QCoro::Task<bool> deleting = cubit->deleteChat(entry.chatId);
        co_await deleting;
    };
    run(this, _lifetime.token(), entry, _cubit);
}

void ChatHistoryShell::handleDownload(const SidebarHistoryEntry& entry) {
    // Both use cases are checked before the overlay goes up, so this exit has nothing to dismiss.
    if (!locator().isRegistered<answer::FetchAnswerChat>() ||
        !locator().isRegistered<answer::DownloadAnswerDocument>()) {
        ui::TovikSnackBar::showError(this, QStringLiteral("Can't load this conversation"));
        return;
    }
    auto run = [](ChatHistoryShell* self, LifetimeGuard::Token alive, QString chatId) -> QCoro::Task<void> {
        const QString cantLoad = QStringLiteral("Can't load this conversation");
        ui::TovikBusyOverlay::show();
        // Three outcomes: true reports success, false reports an error, and nullopt ends without a
        // message.
        std::optional<bool> saved;
        try {
            auto fetch = locator().get<answer::FetchAnswerChat>();
            QCoro::Task<answer::AnswerChatThread> fetching = fetch->call(chatId);
            const answer::AnswerChatThread thread = co_await fetching;
            // The overlay is not owned by the shell, so it is dismissed even when the shell has
            // gone; every way out of this coroutine has to do so.
            if (!alive) {
                ui::TovikBusyOverlay::dismiss();
                co_return;
            }
            if (thread.turns.isEmpty()) {
                ui::TovikBusyOverlay::dismiss();
                ui::TovikSnackBar::showError(self, cantLoad);
                co_return;
            }
            // Filled in the same loop, so the same index in both lists means the same turn. An
            // empty answer still takes its place. Two turns with prompts a and b are sent as
            // a!!-|||PROMPT|||-!!b, with one separator in the responses too.
            QStringList prompts, responses;
            for (const auto& t : thread.turns) {
                prompts.append(t.prompt.query);
                responses.append(answer::answerPlainText(t.html));
            }
            auto download = locator().get<answer::DownloadAnswerDocument>();
            QCoro::Task<std::optional<bool>> downloading =
                download->call(responses.join(QStringLiteral("!!--|||RESPONSE|||--!!")),
                               QStringLiteral("pdf"), prompts.join(QStringLiteral("!!-|||PROMPT|||-!!")));
            saved = co_await downloading;
        } catch (...) {
            // Covers a failure in the fetch, the text conversion or the download alike, all with
            // the one message.
            ui::TovikBusyOverlay::dismiss();
            if (alive) ui::TovikSnackBar::showError(self, cantLoad);
            co_return;
        }
        ui::TovikBusyOverlay::dismiss();
        if (!alive || !saved) co_return;
        if (*saved)
            ui::TovikSnackBar::showSuccess(self, QStringLiteral("File saved successfully"));
        else
            ui::TovikSnackBar::showError(self, QStringLiteral("Cannot download the chat at the moment"));
    };
    run(this, _lifetime.token(), entry.chatId);
}

}  // namespace tovik::sidebar
