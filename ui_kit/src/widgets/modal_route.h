#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <any>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

class QVariantAnimation;

namespace tovik::ui {

// The end of a modal route: a value when it was closed with one, none when it was dismissed
// (barrier, back key) or went away with its host.
class RouteCompletion {
  public:
    bool isDone() const { return _done; }
    void complete(std::optional<std::any> value);
    auto operator co_await() {
        struct Awaiter {
            std::shared_ptr<RouteCompletion> self;
            bool await_ready() const { return self->_done; }
            void await_suspend(std::coroutine_handle<> h) { self->_waiters.push_back(h); }
            std::optional<std::any> await_resume() const { return self->_value; }
        };
        return Awaiter{_self.lock()};
    }
    static std::shared_ptr<RouteCompletion> create();

  private:
    bool _done = false;
    std::optional<std::any> _value;
    std::vector<std::coroutine_handle<>> _waiters;
    std::weak_ptr<RouteCompletion> _self;
};

// A modal surface over its host (an AppTheme or a window): a barrier that takes every pointer
// event below it, the content placed by the route's placement, the keyboard focus kept inside.
// Escape dismisses unless the route blocks back; a barrier tap dismisses when allowed. Routes
// of one host stack in the order they were pushed.
class ModalRoute : public QWidget {
    Q_OBJECT
  public:
    enum class Placement { center, bottom };
    struct Options {
        QColor barrierColor{0, 0, 0, 128};
        bool barrierDismissible = true;
        bool blocksBack = false;
        Placement placement = Placement::center;
        int sideInset = 16;      // center: space kept to the host's sides
        int verticalInset = 24;  // center: space kept to the host's top and bottom
        int maxWidth = 0;        // 0: the content's own maximum
        int enterMs = 150;
        // Below 1: the content fades in while it grows from this scale to its full size.
        double enterFromScale = 1;
        // center: the content takes the whole area inside the insets, whatever its size hint.
        bool fill = false;

        // A page over the whole host that paints its own backdrop: no insets, no barrier colour,
        // and only the page's own controls close it.
        static Options fullWindow() {
            Options o;
            o.barrierColor = QColor(0, 0, 0, 0);
            o.barrierDismissible = false;
            o.sideInset = 0;
            o.verticalInset = 0;
            o.fill = true;
            return o;
        }
    };

    // Pushes `content` over the host of `context`; null when there is no host.
    static ModalRoute* push(QWidget* context, QWidget* content, Options options);
    // The route holding `widget`, or null.
    static ModalRoute* of(const QWidget* widget);
    // Marks `widget` to take the focus when the route holding it opens (a field's autofocus). A
    // focus asked for while the content is built does not last: a hidden tree records none, and
    // moving the content into the route clears what it had.
    static void focusOnOpen(QWidget* widget);
    static QList<ModalRoute*> routesOf(QWidget* host);

    void close(std::optional<std::any> value = std::nullopt);
    bool isClosing() const { return _closing; }
    std::shared_ptr<RouteCompletion> completion() const { return _completion; }
    QWidget* content() const { return _content; }
    // The entering content's opacity and scale now (1 and 1 once it stands).
    double contentOpacity() const;
    double contentScale() const;
    const Options& options() const { return _options; }
    void relayout();

    ~ModalRoute() override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

  private:
    ModalRoute(QWidget* host, QWidget* content, Options options);
    void focusContent();

    QPointer<QWidget> _host;
    QWidget* _content;
    Options _options;
    std::shared_ptr<RouteCompletion> _completion;
    QPointer<QWidget> _previousFocus;
    QPointer<QWidget> _askedFocus;
    QString _previousPlace;  // the opener's place in the host, to find its like in a view made anew
    QVariantAnimation* _enter = nullptr;
    double _progress = 1;
    class EnterEffect* _enterEffect = nullptr;
    bool _closing = false;
    bool _pressOnBarrier = false;
};

// Closes the nearest modal route above `context` with `value`; without one, pops the
// application router's top page when it can be popped. False when nothing was closed.
bool popRoute(QWidget* context, std::optional<std::any> value = std::nullopt);

template <typename T>
std::optional<T> routeValue(const std::optional<std::any>& value) {
    if (!value) return std::nullopt;
    if (const T* v = std::any_cast<T>(&*value)) return *v;
    return std::nullopt;
}

}  // namespace tovik::ui
