#pragma once
// The library at one width: the compact layout (templates, creations and the prompt bar) below
// 600 px, the desktop one (an overview with a hero and rows, and a grid of all creations) above.
#include "features/prompt_bar/public/home_prompt_bar.h"
#include "features/library/presentation/blocs/library_cubit.h"
#include "features/library/presentation/pages/library_page_shell.h"
#include "features/library/presentation/pages/library_seams.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/adaptive/view_place.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <QWidget>

class QTextDocument;
class QVBoxLayout;
class QScrollArea;
class QLabel;

namespace tovik::ui {
class TovikMasonryGrid;
}  // namespace tovik::ui

namespace tovik::library {

class SelectionLooks;

// What the desktop layout shows: the overview or the grid of all creations.
enum class LibraryDesktopViewMode { overview, allCreations };

// The view it shows is part of the person's place: a layout made anew (a theme switch) takes it
// over from the one it replaces.
class LibraryLayout : public LibraryPageShell::View, public ui::KeepsPlace {
    Q_OBJECT
  public:
    using ViewMode = LibraryDesktopViewMode;
    LibraryLayout(std::shared_ptr<LibraryCubit> cubit, bool compact, LibrarySeams seams,
                  QWidget* parent = nullptr);
    ~LibraryLayout() override;
    ViewMode viewMode() const { return _mode; }
    void setViewMode(ViewMode mode);
    ui::TovikMasonryGrid* grid() const { return _grid; }
    QTextDocument* promptText() const { return _text; }
    QScrollArea* scrollArea() const { return _scroll; }
    void onTemplateTapped(const LibraryTemplateEntity& t);
    void openCreation(int index);
    bool createImageShown() const { return _createImage; }
    // The change between the overview and all creations: the old view fades out as the new one
    // fades in over 250 ms.
    bool isCrossFading() const;
    double incomingOpacity() const;
    SelectionLooks* templateLooks() const { return _templateLooks; }

    // The page hands over the state the layout is built from, then every new one.
    void apply(const LibraryState& s) override;

    QVariant place() const override { return int(_mode); }
    void setPlace(const QVariant& place) override;

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild(const LibraryState& s);
    void buildCompact(const LibraryState& s, QVBoxLayout* col);
    void buildOverview(const LibraryState& s, QVBoxLayout* col);
    void buildAllCreations(const LibraryState& s, QVBoxLayout* col);
    // The creations grid, its placeholder during the first load, or the empty state.
    void addCreations(const LibraryState& s, QVBoxLayout* col, bool compact, const QString& emptyTitle,
                      const QString& emptyMessage, const QString& emptyName);
    void addGrid(const LibraryState& s, QVBoxLayout* col, bool compact);
    void addGridShimmer(QVBoxLayout* col, bool compact);
    prompt_bar::HomePromptBar::Settings promptSettings(const LibraryState& s);
    void syncPrompt(const LibraryState& s);
    void placePrompt();
    void focusPrompt();
    bool createImageEnabled() const;
    QPixmap currentLook();
    void crossFade(QPixmap before);

    std::shared_ptr<LibraryCubit> _cubit;
    bool _compact;
    LibrarySeams _seams;
    ViewMode _mode = ViewMode::overview;
    QTextDocument* _text = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _holder = nullptr;
    QWidget* _body = nullptr;
    ui::CrossFade _fade{this, QStringLiteral("library-cross-fade")};
    QLabel* _fadeOut = nullptr;
    SelectionLooks* _templateLooks = nullptr;
    bool _looksShown = false;
    ui::TovikMasonryGrid* _grid = nullptr;
    QWidget* _prompt = nullptr;
    int _shownColumns = 0;
    bool _applied = false;
    StreamSubscription _switches;
    bool _createImage = true;
    LifetimeGuard _lifetime;
};

class LibraryCompactLayout final : public LibraryLayout {
    Q_OBJECT
  public:
    LibraryCompactLayout(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams, QWidget* parent = nullptr);
};

class LibraryExpandedLayout final : public LibraryLayout {
    Q_OBJECT
  public:
    LibraryExpandedLayout(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams, QWidget* parent = nullptr);
};

}  // namespace tovik::library
