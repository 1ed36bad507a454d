// The scheduler tab of the roster: "New Schedule", the status chips with their counts, the
// failure line, and the schedule cards with their loading, failure and empty states.
#pragma once

#include "platform/async/stream.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class TovikText;
}

namespace tovik::rovivod_ai {

class FilterChip;
class RosterPanelCubit;
class RovivodAiBloc;
struct RosterPanelState;

// The width of a card placeholder's title bar for a content width.
double scheduleCardShimmerTitleWidth(double contentWidth);

class SchedulerPanel : public QWidget {
    Q_OBJECT
  public:
    SchedulerPanel(std::shared_ptr<RosterPanelCubit> roster, std::shared_ptr<RovivodAiBloc> bloc,
                   QWidget* parent = nullptr);
    ~SchedulerPanel() override;

    const QList<FilterChip*>& chips() const { return _chips; }
    // "shimmer", "failure", "empty", "filtered" or "list".
    QString listState() const { return _listState; }
    QString failureLine() const;
    // The cards in order: their entry ids.
    QStringList cardIds() const;
    void clickCard(const QString& id);

  protected:
    bool event(QEvent* event) override;

  private:
    void render(const RosterPanelState& state);

    std::shared_ptr<RosterPanelCubit> _roster;
    std::shared_ptr<RovivodAiBloc> _bloc;
    StreamSubscription _sub;
    QList<FilterChip*> _chips;
    ui::TovikText* _heading;
    ui::TovikText* _subheading;
    QLabel* _failure;
    QScrollArea* _scroll;
    QString _listState;
    QStringList _cardIds;
    QList<QPointer<QWidget>> _cards;
};

}  // namespace tovik::rovivod_ai
