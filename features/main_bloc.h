#pragma once
// The application library's entry steps, in their order: the web-view title bar, the state-holder
// observer, the flavour, a connector link among the arguments, the start-up (begun before the window
// is set up, which it waits for), the window, the root view and the deferred jobs.

#include "features/bootstrap_bloc.h"
#include "platform/async/stream_subscription.h"

#include <QStringList>
#include <QWidget>

class QMainWindow;

namespace tovik::app {

// "web_view_title_bar" followed by an integer window id (and an optional integer): the window
// id, else none.
std::optional<qlonglong> webViewTitleBarWindow(const QStringList& arguments);
// The first argument (trimmed, one pair of surrounding quotes removed) that contains "myapp:",
// from there on.
std::optional<QString> connectorLinkOf(const QStringList& arguments);

// The root view: the theme, the text styles and overlays, the shimmer scope and the router's pages.
class StartTheApp : public QWidget {
    Q_OBJECT
  public:
    explicit StartTheApp(QWidget* parent = nullptr);
    ~StartTheApp() override;

  private:
    StreamSubscription _themes;
    StreamSubscription _session;

  protected:
    // Tab and Shift+Tab in reading order (see sidebar/ui/desktop/keyboard_walk.h).
    bool focusNextPrevChild(bool next) override;
};

struct MainOptions {
    BootOptions boot;
    // Called once the root view is shown (tests, the start-up report).
    std::function<void(StartTheApp*)> onShown;
};

// Runs the entry steps; returns at once, the rest follows on the event loop. Failures before the
// root view is shown end in the log and leave the window empty.
void mainBloc(const QStringList& arguments, QMainWindow* window, MainOptions options = {});

}  // namespace tovik::app
