#pragma once
// Pull-to-refresh around a vertical scroll area: pulling past the top (a drag with the mouse or a
// touch pad's scroll at the top) by kTriggerDistance and letting go runs the refresh once; a
// spinner shows at the top until its task ends. A pull while a refresh runs is ignored.
#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace tovik::ui {

class TovikSpinner;

class TovikPullToRefresh : public QWidget {
    Q_OBJECT
  public:
    using Refresh = std::function<QCoro::Task<void>()>;
    static constexpr double kTriggerDistance = 72;

    // Takes `content` into its scroll area (which always allows a pull, even when it is short).
    TovikPullToRefresh(QWidget* content, Refresh onRefresh, QWidget* parent = nullptr);

    QScrollArea* scrollArea() const { return _scroll; }
    bool isRefreshing() const { return _refreshing; }
    double pullDistance() const { return _pull; }
    // As if the user pulled far enough and let go.
    void triggerRefresh();

  signals:
    void refreshingChanged(bool refreshing);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    bool atTop() const;
    void setPull(double pull);
    void release();
    QCoro::Task<void> run();
    void placeIndicator();

    Refresh _onRefresh;
    QScrollArea* _scroll = nullptr;
    QWidget* _indicator = nullptr;
    TovikSpinner* _spinner = nullptr;
    QTimer _wheelEnd;  // a scroll gesture has no release: its end is a pause
    double _pull = 0;
    bool _dragging = false;
    double _dragStartY = 0;
    bool _refreshing = false;
};

// A refresh that runs `load` on `owner`, which it keeps alive while the page that pulls lives.
template <class Owner>
TovikPullToRefresh::Refresh refreshBy(std::shared_ptr<Owner> owner, QCoro::Task<void> (Owner::*load)()) {
    return [owner = std::move(owner), load]() -> QCoro::Task<void> {
        QCoro::Task<void> running = (owner.get()->*load)();
        co_await running;
    };
}

}  // namespace tovik::ui
