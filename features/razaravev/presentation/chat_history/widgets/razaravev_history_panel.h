#pragma once
// The user's earlier research chats: six placeholders while loading, the failure with
// "Try Again", "No chats yet", or a card per chat (its look from its title, the selected one
// outlined in blue). Choosing a chat selects it, opens it and closes the panel.
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace tovik::razaravev {

class RAzaravevChatHistoryCubit;
class RAzaravevSessionCubit;

class RAzaravevHistoryPanel : public QWidget {
    Q_OBJECT
  public:
    RAzaravevHistoryPanel(std::shared_ptr<RAzaravevChatHistoryCubit> history,
                          std::shared_ptr<RAzaravevSessionCubit> session, std::function<void(const QString&)> open,
                          std::function<void()> close, QWidget* parent = nullptr);
    ~RAzaravevHistoryPanel() override;
    // "loading", "failure", "empty" or "list".
    QString bodyKind() const { return _kind; }
    QStringList cardTitles() const;
    QString selectedCardTitle() const;
    void choose(const QString& chatId);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void rebuild();
    std::shared_ptr<RAzaravevChatHistoryCubit> _history;
    std::shared_ptr<RAzaravevSessionCubit> _session;
    std::function<void(const QString&)> _open;
    std::function<void()> _close;
    QString _kind;
    QWidget* _body = nullptr;
    QVBoxLayout* _column;
    StreamSubscription _states, _selection;
};

}  // namespace tovik::razaravev
