// The in-app browser pane beside the chat: it follows the selected agent's browser session and the
// bookmarks, keeps the pane's width, decides when a drag closes the pane, and forwards the pane's
// commands to the session manager.
#pragma once

#include "platform/bloc/cubit.h"
#include "rovivod_ai/src/domain/browser/browser_bookmark_store.h"
#include "rovivod_ai/src/domain/browser/browser_session_manager.h"

namespace tovik::rovivod_ai {

struct BrowserPanelState {
    QString agentId = QStringLiteral("default");
    BrowserSessionState session;
    QList<BrowserBookmark> bookmarks;
    bool isBookmarked = false;
    double widthFraction = 0.5;
    bool willCloseOnRelease = false;
    bool userControlsViewport = false;

    std::optional<BrowserTabState> activeTab() const { return session.activeTab(); }
    bool operator==(const BrowserPanelState&) const = default;
};

// Where typed input goes: an http or https address as written, "about:blank", a host name given
// "https://", else a web search; none for blank input or an address of another scheme.
std::optional<QString> browserPanelAddress(const QString& input);

class BrowserPanelCubit final : public Cubit<BrowserPanelState> {
  public:
    static constexpr double kMinWidth = 0.35;
    static constexpr double kMaxWidth = 0.7;

    BrowserPanelCubit(std::shared_ptr<BrowserBookmarkStore> bookmarks,
                      std::shared_ptr<BrowserSessionManager> sessions);
    ~BrowserPanelCubit() override;

    void selectAgent(const QString& agentId);
    QCoro::Task<void> navigateTo(QString input);
    QCoro::Task<void> reload();
    QCoro::Task<void> goBack();
    QCoro::Task<void> goForward();
    QCoro::Task<void> createNewTab(QString url = startPage());
    QCoro::Task<void> closeTab(int index);
    QCoro::Task<void> switchTab(int index);
    void resizeTo(double fraction);
    void endResize();
    void takeViewportControl();
    void closePanel();
    QCoro::Task<void> close() override;

    static QString startPage();

  private:
    void syncState();
    void unsubscribe();

    std::shared_ptr<BrowserBookmarkStore> _bookmarks;
    std::shared_ptr<BrowserSessionManager> _sessions;
    int _bookmarkListener = 0;
    int _sessionListener = 0;
};

}  // namespace tovik::rovivod_ai
