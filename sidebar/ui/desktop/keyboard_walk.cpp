#include "sidebar/ui/desktop/keyboard_walk.h"

#include "ui_kit/src/widgets/focus_ring.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace tovik::sidebar {
namespace {

// A control that takes the focus by Tab. A scroll area takes it for its arrow keys but shows
// nothing of it; the controls inside are the stops (text views and lists are scroll areas too,
// and stay stops).
bool takesTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !qobject_cast<const QScrollArea*>(w);
}

// A control drawn as a plain widget that acts on a click and shows the pointing hand for it
// (answer actions, cards, agent rows): the keyboard reaches it too, and Enter or Space clicks it.
bool isClickable(const QWidget* w) {
    return w->focusPolicy() == Qt::NoFocus && w->testAttribute(Qt::WA_SetCursor) &&
           w->cursor().shape() == Qt::PointingHandCursor &&
           !w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

const char* const kWalkedLast = "tovikWalkedLast";

struct Walk {
    const QWidget* focused = nullptr;
    QList<QWidget*> stops;
    // The stops and the focused widget (a stop or not), in order.
    QList<QWidget*> seen;
    // Subtrees marked to come last, with whether they lie inside a clickable control.
    QList<std::pair<QWidget*, bool>> later;
    bool walkingLater = false;
};

bool isStop(const QWidget* w, bool insideClickable) {
    if (!w->isEnabled() || w->width() <= 0 || w->height() <= 0) return false;
    return takesTab(w) || (!insideClickable && isClickable(w));
}

QList<QWidget*> shownChildren(const QWidget* parent) {
    QList<QWidget*> children;
    const QRect area = parent->rect();
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        if (!w->geometry().intersects(area)) continue;  // slid out of its parent
        children.append(w);
    }
    return children;
}

bool holdsStop(const QWidget* w, const Walk& walk) {
    if (w == walk.focused || isStop(w, false)) return true;
    for (const QWidget* c : shownChildren(w))
        if (holdsStop(c, walk)) return true;
    return false;
}

// Where the first control of `w` stands (the topmost, then leftmost stop), in window terms.
std::optional<QPoint> firstStopAt(const QWidget* w, const Walk& walk) {
    std::optional<QPoint> best;
    if (w == walk.focused || isStop(w, false)) best = w->mapTo(w->window(), QPoint(0, 0));
    for (const QWidget* c : shownChildren(w)) {
        const auto at = firstStopAt(c, walk);
        if (at && (!best || std::pair(at->y(), at->x()) < std::pair(best->y(), best->x()))) best = at;
    }
    return best;
}

// Whether `a` reads before `b` when both stand in one row: side by side, the left one; one over
// the other (a bar floating over a scrolled page), the one whose first control is higher.
bool readsBefore(const QWidget* a, const QWidget* b, const Walk& walk) {
    const bool sideBySide = a->geometry().right() < b->x() || b->geometry().right() < a->x();
    if (!sideBySide) {
        const auto pa = firstStopAt(a, walk), pb = firstStopAt(b, walk);
        if (pa && pb && pa->y() != pb->y()) return pa->y() < pb->y();
    }
    return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
}

// The children of `parent` that hold a stop, in reading order: rows top to bottom, each row in
// the order of readsBefore. A child joins the row of the one before it when it starts above that
// row's first child's middle, so that a column beside a page, or controls centred on a line, read
// as one row. Children without a stop (backdrops, overlays, spacers) take no part: a box laid
// over a whole field would join its rows into one.
QList<QWidget*> readingOrder(const QWidget* parent, const Walk& walk) {
    QList<QWidget*> children;
    for (QWidget* w : shownChildren(parent))
        if (holdsStop(w, walk)) children.append(w);
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> ordered;
    qsizetype rowStart = 0;
    const auto closeRow = [&](qsizetype end) {
        // Insertion keeps the order defined even where readsBefore is not transitive.
        QList<QWidget*> row;
        for (qsizetype i = rowStart; i < end; ++i) {
            qsizetype at = row.size();
            while (at > 0 && readsBefore(children[i], row[at - 1], walk)) --at;
            row.insert(at, children[i]);
        }
        ordered.append(row);
        rowStart = end;
    };
    for (qsizetype i = 1; i < children.size(); ++i) {
        if (children[i]->y() >= children[rowStart]->geometry().center().y()) closeRow(i);
    }
    if (!children.isEmpty()) closeRow(children.size());
    return ordered;
}

void collect(const QWidget* parent, Walk& walk, bool insideClickable);

void visit(QWidget* w, Walk& walk, bool insideClickable) {
    const bool stop = isStop(w, insideClickable);
    if (stop) walk.stops.append(w);
    if (stop || w == walk.focused) walk.seen.append(w);
    collect(w, walk, insideClickable || (stop && isClickable(w)));
}

// Depth first in reading order; a stop's own children come after it.
void collect(const QWidget* parent, Walk& walk, bool insideClickable) {
    for (QWidget* w : readingOrder(parent, walk)) {
        if (!walk.walkingLater && w->property(kWalkedLast).toBool()) {
            walk.later.append({w, insideClickable});
            continue;
        }
        visit(w, walk, insideClickable);
    }
}

// The whole walk of `scope`: reading order, then the subtrees marked to come last.
void collectAll(QWidget* scope, Walk& walk) {
    collect(scope, walk, false);
    walk.walkingLater = true;
    for (const auto& [w, insideClickable] : walk.later) visit(w, walk, insideClickable);
}

// The topmost open dialog under `root`, else `root`.
QWidget* walkScope(QWidget* root) {
    QWidget* scope = root;
    for (ui::ModalRoute* route : root->findChildren<ui::ModalRoute*>()) {
        if (route->isVisible() && !route->isClosing()) scope = route;
    }
    return scope;
}

void scrollIntoView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 8, 8);
    }
}

// A click at the middle of a plain-widget control, as the pointer would give it.
void clickAtMiddle(QWidget* w) {
    QPointer<QWidget> alive(w);
    const QPointF local = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (!alive) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The keys that the focused control let through to the window: Tab with nothing focused starts
// the walk; Enter presses a button (Space already does), Enter or Space clicks a plain-widget
// control.
class WindowKeys : public QObject {
  public:
    explicit WindowKeys(QWidget* window) : QObject(window), _window(window) {
        setObjectName(QStringLiteral("keyboard-walk"));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The menu bar keeps the focus after its menus (a click, Escape): Tab from there goes on
        // in reading order too, not along Qt's own chain, which stops at the page's scroll area.
        const bool fromMenuBar = qobject_cast<QMenuBar*>(watched) != nullptr;
        if ((watched != _window && !fromMenuBar) || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        QWidget* focused = QApplication::focusWidget();
        const bool inside = !fromMenuBar && focused && focused != _window && _window->isAncestorOf(focused);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (inside || (mods & ~Qt::ShiftModifier) != Qt::NoModifier) return false;
            const bool next = key->key() == Qt::Key_Tab && mods == Qt::NoModifier;
            return moveFocusInReadingOrder(_window, next);
        }
        if (!inside || mods != Qt::NoModifier || key->isAutoRepeat() || !focused->isEnabled()) return false;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
            if (!enter) return false;
            button->click();
            return true;
        }
        if ((enter || key->key() == Qt::Key_Space) && isClickable(focused)) {
            clickAtMiddle(focused);
            return true;
        }
        return false;
    }

  private:
    QWidget* _window;
};

}  // namespace

QList<QWidget*> tabStops(QWidget* root) {
    if (!root) return {};
    Walk walk;
    collectAll(walkScope(root), walk);
    return walk.stops;
}

bool moveFocusInReadingOrder(QWidget* root, bool next) {
    if (!root) return false;
    // The focus of a dialog that is closing: the dialog gives it back to where it came from.
    // Moving it on (to the first stop, scrolled into view) threw the sidebar back to its top.
    QWidget* focused = QApplication::focusWidget();
    if (const ui::ModalRoute* route = focused ? ui::ModalRoute::of(focused) : nullptr;
        route && route->isClosing())
        return false;
    QWidget* scope = walkScope(root);
    Walk walk;
    // The focused widget, or the stop that holds it (a web view's inner widget, a field's editor).
    walk.focused = focused && scope->isAncestorOf(focused) ? focused : nullptr;
    collectAll(scope, walk);
    if (walk.stops.isEmpty()) return false;
    qsizetype at = -1;
    for (QWidget* w = focused && walk.focused ? focused : nullptr; w && at < 0 && w != scope;
         w = w->parentWidget())
        at = walk.seen.indexOf(w);
    QWidget* target = nullptr;
    if (at < 0) {
        target = next ? walk.stops.first() : walk.stops.last();
    } else {
        const qsizetype n = walk.seen.size();
        for (qsizetype step = 1; step <= n && !target; ++step) {
            QWidget* w = walk.seen[((at + (next ? step : -step)) % n + n) % n];
            if (w != walk.seen[at] && walk.stops.contains(w)) target = w;
        }
        if (!target) target = walk.seen[at];
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    scrollIntoView(target);
    return true;
}

void walkLast(QWidget* w) {
    if (w) w->setProperty(kWalkedLast, true);
}

void installKeyboardWalk(QWidget* window) {
    if (!window || window->findChild<QObject*>(QStringLiteral("keyboard-walk"), Qt::FindDirectChildrenOnly))
        return;
    auto* keys = new WindowKeys(window);
    window->installEventFilter(keys);
    if (auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->installEventFilter(keys);
    ui::FocusRing::install(window);
}

}  // namespace tovik::sidebar
