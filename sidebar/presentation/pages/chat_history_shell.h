#pragma once
// The frame of every page of the shell route: feeds the sidebar with the history, answers the
// entry actions (share, download as PDF, delete), opens saved conversations and the history
// search, and keeps the coin badge in step with sign-in.
#include "features/chat_history/public/chat_history_state.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"

#include <QWidget>

#include <memory>

namespace tovik::chat_history {
class ChatHistoryCubit;
}  // namespace tovik::chat_history
namespace tovik::coins {
class CoinsBalanceManager;
}  // namespace tovik::coins

namespace tovik::sidebar {

class ChatHistoryShell : public QWidget {
    Q_OBJECT
  public:
    // `base` holds the account and the switches; the shell fills in the history.
    ChatHistoryShell(QWidget* child, SidebarShellInput base,
                     std::shared_ptr<chat_history::ChatHistoryCubit> cubit,
                     std::shared_ptr<coins::CoinsBalanceManager> coins = nullptr, QWidget* parent = nullptr);
    ~ChatHistoryShell() override;

    SidebarShellPage* page() const { return _page; }
    const QList<SidebarHistoryGroup>& sidebarGroups() const { return _memoSidebar; }
    int groupConversions() const { return _conversions; }

    void onHistoryAction(const SidebarHistoryEntry& entry, SidebarHistoryAction action);
    static QString deleteMessage(const QString& title);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void onState(const chat_history::ChatHistoryState& previous, const chat_history::ChatHistoryState& next);
    // The shell page's input: the base with the history and the coins as they stand.
    SidebarShellInput input();
    void rebuild();
    QList<SidebarHistoryGroup> groupsOf(const chat_history::ChatHistoryState& state);
    QString titleFor(const QString& chatId) const;
    void handleDelete(const SidebarHistoryEntry& entry);
    void handleDownload(const SidebarHistoryEntry& entry);
    void reactToShare(const chat_history::ChatHistoryState& state);

    std::shared_ptr<chat_history::ChatHistoryCubit> _cubit;
    std::shared_ptr<coins::CoinsBalanceManager> _coins;
    SidebarShellInput _base;
    SidebarShellPage* _page;
    StreamSubscription _states;
    StreamSubscription _session;
    int _badgeListener = 0;
    LifetimeGuard _lifetime;
    chat_history::ChatHistoryState _shown;
    chat_history::ChatHistoryGroups _memoGroups;
    QList<SidebarHistoryGroup> _memoSidebar;
    int _conversions = 0;
};

}  // namespace tovik::sidebar
