#pragma once
// The frame of every page of the shell route: feeds the sidebar with the history, answers the
// entry actions (share, download as PDF, delete), opens saved conversations and the history
// search, and keeps the coin badge in step with sign-in.
#include "features/chat_history/presentation/chat_history_state.h"
#include "platform/async/stream_subscription.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"

#include <QWidget>

#include <memory>

namespace tovik::chat_history {

class ChatHistoryCubit;
class CoinsBalanceManager;

class ChatHistoryShell : public QWidget {
    Q_OBJECT
  public:
    // `base` holds the account and the switches; the shell fills in the history.
    ChatHistoryShell(QWidget* child, sidebar::SidebarShellInput base, std::shared_ptr<ChatHistoryCubit> cubit,
                     std::shared_ptr<CoinsBalanceManager> coins = nullptr, QWidget* parent = nullptr);
    ~ChatHistoryShell() override;

    sidebar::SidebarShellPage* page() const { return _page; }
    const QList<sidebar::SidebarHistoryGroup>& sidebarGroups() const { return _memoSidebar; }
    int groupConversions() const { return _conversions; }

    void onHistoryAction(const sidebar::SidebarHistoryEntry& entry, sidebar::SidebarHistoryAction action);
    static QString deleteMessage(const QString& title);

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void onState(const ChatHistoryState& previous, const ChatHistoryState& next);
    void rebuild();
    QList<sidebar::SidebarHistoryGroup> groupsOf(const ChatHistoryState& state);
    QString titleFor(const QString& chatId) const;
    void handleDelete(const sidebar::SidebarHistoryEntry& entry);
    void handleDownload(const sidebar::SidebarHistoryEntry& entry);
    void reactToShare(const ChatHistoryState& state);

    std::shared_ptr<ChatHistoryCubit> _cubit;
    std::shared_ptr<CoinsBalanceManager> _coins;
    sidebar::SidebarShellInput _base;
    sidebar::SidebarShellPage* _page;
    StreamSubscription _states;
    StreamSubscription _session;
    int _badgeListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    ChatHistoryState _shown;
    ChatHistoryGroups _memoGroups;
    QList<sidebar::SidebarHistoryGroup> _memoSidebar;
    int _conversions = 0;
};

}  // namespace tovik::chat_history
