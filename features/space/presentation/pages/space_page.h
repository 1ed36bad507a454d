#pragma once
// The spaces list at "/space". Below 600 px: an app bar, the create card, the search field and the
// filter chips above a list of space cards that can be pulled to refresh. From 600 px: one scroll of
// the header with its count, the search row, the hero card with its templates and a two-column grid
// of space tiles. Creating, editing, sharing and deleting go through the dialogs; each new
// notification shows a snack bar; Ctrl+K reaches the search field.
#include "features/space/presentation/blocs/space_bloc.h"
#include "features/space/presentation/widgets/space_dialogs.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace tovik::ui {
struct AppTextStyles;
}

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tovik::ui {
class ThemeRebuild;
class TovikFilterChip;
class TovikInputField;
}  // namespace tovik::ui

namespace tovik::space {

class SpaceFocusShortcut;
struct SpaceCardActions;
struct SpaceEntity;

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
    static constexpr int kWideFrom = 600;

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

  private:
    void onState(const SpaceState& previous, const SpaceState& next);
    void buildLayout();
    QWidget* buildNarrow();
    QWidget* buildWide();
    QWidget* searchField(bool withHint);
    void refreshChrome();
    void rebuildBody();
    void openCreate(SpaceDialogTexts preset);
    SpaceCardActions cardActions(const SpaceEntity& space);
    QCoro::Task<void> openSpace(SpaceEntity space);
    void revealSearch();
    void maybeShowIntro();

    std::shared_ptr<SpaceBloc> _bloc;
    OpenDetail _openDetail;
    std::function<QDateTime()> _clock;
    QVBoxLayout* _column = nullptr;
    QWidget* _layout = nullptr;
    ui::TovikInputField* _search = nullptr;
    QLabel* _count = nullptr;
    QWidget* _chips = nullptr;
    QWidget* _bodySlot = nullptr;
    QScrollArea* _scroll = nullptr;
    SpaceFocusShortcut* _shortcut = nullptr;
    bool _wide = false;
    ui::ThemeRebuild* _rebuild = nullptr;
    bool _built = false;
    // The type scale the layout was made in: made before the page is placed in the window, it had
    // the small one.
    std::shared_ptr<const ui::AppTextStyles> _builtStyles;
    StreamSubscription _states;
    LifetimeGuard _lifetime;
};

}  // namespace tovik::space
