#pragma once
// The image library page at "/library": templates, the user's creations and the prompt bar that
// creates or edits a picture; a compact layout below 600 px of width, the desktop one (an
// overview with a hero and rows, and a grid of all creations) above.
#include "features/answer/public/home_prompt_bar.h"
#include "features/library/presentation/blocs/library_cubit.h"
#include "platform/async/lifetime_guard.h"
#include "platform/async/stream_subscription.h"
#include "ui_kit/src/widgets/cross_fade.h"

#include <QWidget>

class QTextDocument;
class QVBoxLayout;
class QScrollArea;
class QLabel;

namespace tovik::ui {
class AppAdaptiveLayout;
class TovikMasonryGrid;
}  // namespace tovik::ui

namespace tovik::core {
class GeneralCubit;
}

namespace tovik::library {

class SelectionLooks;

struct LibrarySeams {
    std::function<void()> reloadHistory;  // the application's conversation history
    std::function<QWidget*(answer::HomePromptBar::Settings)> makePromptBar;
    // Shows the one-time introduction over the page unless it was shown before (none: never).
    std::function<void(QWidget* page)> maybeShowIntro;
    // The server's switches; its "create_image" shows the templates and the empty states' action
    // (none: on).
    std::shared_ptr<core::GeneralCubit> general;
};

class LibraryLayout : public QWidget {
    Q_OBJECT
  public:
    enum class ViewMode { overview, allCreations };
    LibraryLayout(std::shared_ptr<LibraryCubit> cubit, bool compact, LibrarySeams seams, QWidget* parent = nullptr);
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

  protected:
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuild(const LibraryState& s);
    void buildCompact(const LibraryState& s, QVBoxLayout* col);
    void buildOverview(const LibraryState& s, QVBoxLayout* col);
    void buildAllCreations(const LibraryState& s, QVBoxLayout* col);
    void addGrid(const LibraryState& s, QVBoxLayout* col, bool compact);
    void addGridShimmer(QVBoxLayout* col, bool compact);
    answer::HomePromptBar::Settings promptSettings(const LibraryState& s);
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
    StreamSubscription _states;
    StreamSubscription _switches;
    bool _createImage = true;
    LifetimeGuard _lifetime;
};

class LibraryPage : public QWidget {
    Q_OBJECT
  public:
    LibraryPage(std::shared_ptr<LibraryCubit> cubit, LibrarySeams seams = {}, QWidget* parent = nullptr);
    ~LibraryPage() override;
    LibraryLayout* currentLayout() const;
    LibraryCubit& cubit() const { return *_cubit; }

  private:
    std::shared_ptr<LibraryCubit> _cubit;
    ui::AppAdaptiveLayout* _adaptive = nullptr;
    StreamSubscription _messages;
};

}  // namespace tovik::library
