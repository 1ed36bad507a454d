#pragma once
// "/history-search": a search field over the whole history and the matching conversations with
// their dates; picking one opens it in place of this page.
#include "features/chat_history/presentation/history_search_cubit.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace tovik::chat_history {

class HistorySearchPage : public QWidget {
    Q_OBJECT
  public:
    explicit HistorySearchPage(std::shared_ptr<HistorySearchCubit> cubit, QWidget* parent = nullptr);
    ~HistorySearchPage() override;

    HistorySearchCubit& cubit() const { return *_cubit; }
    QLineEdit* field() const { return _field; }
    QList<QWidget*> cards() const;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void render(const HistorySearchState& state);

    std::shared_ptr<HistorySearchCubit> _cubit;
    QLabel* _description;
    QLineEdit* _field;
    QToolButton* _clear;
    QScrollArea* _results;
    StreamSubscription _states;
};

}  // namespace tovik::chat_history
