// The work area of the scheduler tab: the detail view of the selected scheduled task (heading
// with its status, actions, instruction, four facts and the agent that runs it), the side panel
// beside it (run overview, schedule details, next run) and the empty message both share.
#pragma once

#include "platform/async/stream.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tovik::rovivod_ai {

class RosterPanelCubit;
class RovivodAiBloc;
class ScheduleAgentDetailsCubit;
struct RosterPanelState;

enum class ScheduleStatus;
// "Active" in the success colour, "Paused" in the warning colour, "Stopped" in the error colour.
QColor scheduleStatusColor(const QWidget* context, ScheduleStatus status);
QString scheduleStatusLabel(ScheduleStatus status);

// A calendar icon, "No schedules yet" and a line on what schedules are for.
QWidget* scheduleEmptyMessage(QWidget* parent = nullptr);

// What a roster update must change for the schedule views to rebuild: the selection, the list of
// schedules, or the loading flags.
struct ScheduleViewKey {
    std::optional<QString> selectedId;
    qsizetype listIdentity = 0;
    bool isLoading = false;
    bool hasLoaded = false;
    bool operator==(const ScheduleViewKey&) const = default;
};

class ScheduleDetailView : public QWidget {
    Q_OBJECT
  public:
    // `details` none: one from the service locator.
    ScheduleDetailView(std::shared_ptr<RosterPanelCubit> roster, std::shared_ptr<RovivodAiBloc> bloc,
                       std::shared_ptr<ScheduleAgentDetailsCubit> details = nullptr, QWidget* parent = nullptr);
    ~ScheduleDetailView() override;

    ScheduleAgentDetailsCubit& details() const { return *_details; }
    // How many times the body was built (a roster change that concerns nothing keeps it).
    int builds() const { return _builds; }
    // Asks before deleting; public so that tests can answer the confirmation.
    QCoro::Task<void> confirmDelete(QString id, QString title);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void onRoster(const RosterPanelState& state);
    void rebuild();
    void renderAgent();
    QWidget* buildBody(const RosterPanelState& state);
    void openAgent();

    std::shared_ptr<RosterPanelCubit> _roster;
    std::shared_ptr<RovivodAiBloc> _bloc;
    std::shared_ptr<ScheduleAgentDetailsCubit> _details;
    StreamSubscription _rosterSub;
    StreamSubscription _detailsSub;
    std::optional<ScheduleViewKey> _key;
    std::optional<QString> _agentId;
    QScrollArea* _scroll;
    QPointer<QWidget> _body;
    QPointer<QWidget> _infoRow;
    QPointer<QVBoxLayout> _agentSlot;
    int _builds = 0;
};

class ScheduleSidePanel : public QWidget {
    Q_OBJECT
  public:
    ScheduleSidePanel(std::shared_ptr<RosterPanelCubit> roster, int width, QWidget* parent = nullptr);
    ~ScheduleSidePanel() override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

  private:
    void rebuild(const RosterPanelState& state);

    std::shared_ptr<RosterPanelCubit> _roster;
    StreamSubscription _sub;
    std::optional<ScheduleViewKey> _key;
    QVBoxLayout* _column;
    QPointer<QWidget> _body;
};

}  // namespace tovik::rovivod_ai
