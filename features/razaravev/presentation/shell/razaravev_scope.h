#pragma once
// The root page of "/razaravev": a service scope of its own per visit ("razaravev-" and the time
// in microseconds) with the two repositories, the session and the history list, and a nested
// router with the shell around "/" (a new chat) and "/c/:chatId" (a stored chat), one thread per
// chat id. Leaving drops the scope: only what the service stores remains.
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tovik {
class Router;
class RouterView;
}  // namespace tovik

namespace tovik::razaravev {

class RAzaravevSessionCubit;

// Pushes the research service scope and returns its name.
QString registerRAzaravevScope();
// A new nested router over the scope's services; `leave` runs the close action.
std::unique_ptr<Router> createRAzaravevRouter(std::function<void()> leave);

class RAzaravevScope : public QWidget {
    Q_OBJECT
  public:
    explicit RAzaravevScope(QWidget* parent = nullptr);
    ~RAzaravevScope() override;
    const QString& scopeName() const { return _scopeName; }
    Router* router() const { return _router.get(); }
    // The back gesture or key inside the research screens.
    void back();
    // Leaves "/razaravev" through the application router: back to the page it was opened from,
    // else "/home".
    static void leave();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString _scopeName;
    std::unique_ptr<Router> _router;
    RouterView* _view = nullptr;
};

}  // namespace tovik::razaravev
