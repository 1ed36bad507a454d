#pragma once
// The spaces list at "/space": search, filter chips, the spaces as cards (one column below 600
// px, two from 600), creating, editing, sharing and deleting through the dialogs, a snack bar per
// new notification, and Ctrl+K to the search field.
#include "features/space/presentation/blocs/space_bloc.h"
#include "features/space/presentation/widgets/space_dialogs.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class TovikInputField;
}

namespace tovik::space {

class SpaceFocusShortcut;

class SpacePage : public QWidget {
    Q_OBJECT
  public:
    // `openDetail` pushes the detail of a space and completes with what it returned (the id of a
    // space deleted there); none: the application router.
    using OpenDetail = std::function<QCoro::Task<std::optional<QString>>(SpaceEntity)>;
    explicit SpacePage(std::shared_ptr<SpaceBloc> bloc, OpenDetail openDetail = {},
                       std::function<QDateTime()> clock = {}, QWidget* parent = nullptr);
    ~SpacePage() override;

    SpaceBloc& bloc() const { return *_bloc; }
    ui::TovikInputField* searchField() const { return _search; }
    SpaceFocusShortcut* shortcut() const { return _shortcut; }
    bool isWide() const { return _wide; }

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void onState(const SpaceState& previous, const SpaceState& next);
    void rebuild();
    void openCreate(SpaceDialogTexts preset);
    QCoro::Task<void> openSpace(SpaceEntity space);

    std::shared_ptr<SpaceBloc> _bloc;
    OpenDetail _openDetail;
    std::function<QDateTime()> _clock;
    ui::TovikInputField* _search = nullptr;
    QLabel* _count = nullptr;
    QList<QPushButton*> _chips;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    SpaceFocusShortcut* _shortcut = nullptr;
    bool _wide = false;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::space
