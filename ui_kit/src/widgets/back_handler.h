#pragma once
// A page that answers the system's back (Escape, Alt+Left, the mouse's back button) itself before
// its route is popped. The window asks the handler of the page on screen first; a handler that
// returns true has taken the back, false lets the route be popped as usual.
#include <QObject>

#include <functional>

class QWidget;

namespace tovik::ui {

class BackHandler : public QObject {
    Q_OBJECT
  public:
    BackHandler(QWidget* page, std::function<bool()> handle);
    // Asks the handler of the innermost page shown in `window`; true when it took the back.
    static bool dispatch(QWidget* window);

  private:
    QWidget* _page;
    std::function<bool()> _handle;
};

}  // namespace tovik::ui
