#include "sidebar/ui/desktop/back_keys.h"

#include "core/routes/app_router.h"
#include "ui_kit/src/widgets/back_handler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tovik::sidebar {
namespace {

bool isBackKey(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Back) return true;
    if (e->key() == Qt::Key_Escape) return mods == Qt::NoModifier;
    return e->key() == Qt::Key_Left && mods == Qt::AltModifier;
}

// The page on screen answers first (a wizard may restart instead of leaving), then the route pops.
bool goBack(QWidget* window) {
    if (ui::BackHandler::dispatch(window)) return true;
    Router* router = core::AppRouter::router();
    if (!router || !router->canPop()) return false;
    router->pop();
    return true;
}

// Keys: the window's own and those its children let through (a key event goes up the parents
// until one takes it). The mouse's back button: before any widget of the window, which would take
// the click as a plain one.
class BackKeys : public QObject {
  public:
    explicit BackKeys(QWidget* window) : QObject(window), _window(window) {
        setObjectName(QStringLiteral("back-keys"));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && watched == _window && isBackKey(static_cast<QKeyEvent*>(event)) &&
            goBack(_window)) {
            event->accept();
            return true;
        }
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == _window && goBack(_window)) return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* _window;
};

}  // namespace

void installBackKeys(QWidget* window) {
    if (!window || window->findChild<QObject*>(QStringLiteral("back-keys"), Qt::FindDirectChildrenOnly))
        return;
    auto* keys = new BackKeys(window);
    window->installEventFilter(keys);
    qApp->installEventFilter(keys);
}

}  // namespace tovik::sidebar
