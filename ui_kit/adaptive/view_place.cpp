#include "ui_kit/adaptive/view_place.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tovik::ui {
namespace {

// Each widget of `root` that `pick` accepts, keyed by its object name and its order among those of
// the same name (the builder makes them in the same order each time).
template <class Pick>
QList<std::pair<QString, QWidget*>> keyed(const QWidget* root, Pick pick) {
    QList<std::pair<QString, QWidget*>> out;
    QHash<QString, int> seen;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (pick(w)) {
            const QString name = w->objectName();
            out.append({name + u'#' + QString::number(seen[name]++), w});
        }
    return out;
}

// A control's key for the focus: its class and name, and its order among those alike in `root`.
QString focusKeyOf(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName();
}

// Each control of `root` keyed for the focus; those inside `skip` (a dialog over the view) neither
// count nor are listed, so a view made anew under it keys its controls as before.
QList<std::pair<QString, QWidget*>> focusKeyed(const QWidget* root, const QWidget* skip = nullptr) {
    QList<std::pair<QString, QWidget*>> out;
    QHash<QString, int> seen;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (skip && (w == skip || skip->isAncestorOf(w))) continue;
        const QString key = focusKeyOf(w);
        out.append({key + u'#' + QString::number(seen[key]++), w});
    }
    return out;
}

// Gives the focus back to the new view's control in the old one's place, when the control that had
// it went with the old view (or was hidden). Until the new control shows, it cannot take it.
bool restoreFocus(QWidget* root, const QString& key, const QPointer<QWidget>& was, int caret) {
    if (was && was->isVisible()) return true;
    // A control of the new view that took the focus meanwhile keeps it.
    if (QWidget* now = QApplication::focusWidget(); now && root->isAncestorOf(now)) return true;
    for (const auto& [k, w] : focusKeyed(root))
        if (k == key) {
            if (!w->isVisible()) return false;
            w->setFocus(Qt::OtherFocusReason);
            setCaret(w, caret);
            return true;
        }
    return true;
}

// A control shown a few turns of the loop later (a pane a page fills once it is laid out) takes
// the focus when it shows.
void focusWhenShown(const QPointer<QWidget>& root, const QString& key, const QPointer<QWidget>& was,
                    int caret, int tries) {
    if (!root || restoreFocus(root, key, was, caret) || tries <= 0) return;
    QTimer::singleShot(0, root,
                       [root, key, was, caret, tries] { focusWhenShown(root, key, was, caret, tries - 1); });
}

bool isScrollArea(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) != nullptr;
}

bool keepsPlace(QWidget* w) {
    return dynamic_cast<KeepsPlace*>(w) != nullptr;
}

}  // namespace

int caretOf(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return line->cursorPosition();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->textCursor().position();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return rich->textCursor().position();
    return -1;
}

void setCaret(QWidget* w, int caret) {
    if (caret < 0) return;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setCursorPosition(std::min(caret, int(line->text().size())));
        return;
    }
    const auto place = [caret](auto* edit) {
        QTextCursor c = edit->textCursor();
        c.setPosition(std::min(caret, edit->document()->characterCount() - 1));
        edit->setTextCursor(c);
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) place(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(w)) place(rich);
}

QString focusPlaceOf(const QWidget* root, const QWidget* control, const QWidget* skip) {
    if (!root || !control) return {};
    for (const auto& [key, w] : focusKeyed(root, skip))
        if (w == control) return key;
    return {};
}

QWidget* controlAtFocusPlace(const QWidget* root, const QString& place, const QWidget* skip) {
    if (!root || place.isEmpty()) return nullptr;
    for (const auto& [key, w] : focusKeyed(root, skip))
        if (key == place) return w;
    return nullptr;
}

ViewPlace ViewPlace::of(const QWidget* root) {
    ViewPlace p;
    if (!root) return p;
    for (const auto& [key, w] : keyed(root, isScrollArea)) {
        const auto* area = static_cast<QAbstractScrollArea*>(w);
        const QPoint value(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        if (!value.isNull()) p._scrolls.append({key, value});
    }
    for (const auto& [key, w] : keyed(root, keepsPlace))
        p._parts.append({key, dynamic_cast<KeepsPlace*>(w)->place()});
    if (QWidget* focused = QApplication::focusWidget(); focused && root->isAncestorOf(focused)) {
        for (const auto& [key, w] : focusKeyed(root))
            if (w == focused) p._focusKey = key;
        p._focused = focused;
        p._caret = caretOf(focused);
    }
    return p;
}

void ViewPlace::restore(QWidget* root) const {
    if (!root || isEmpty()) return;
    if (!_parts.isEmpty()) {
        QHash<QString, QWidget*> parts;
        for (const auto& [key, w] : keyed(root, keepsPlace)) parts.insert(key, w);
        for (const Part& part : _parts)
            if (QWidget* w = parts.value(part.key)) dynamic_cast<KeepsPlace*>(w)->setPlace(part.place);
    }
    // A scroll bar has its range only once the new content is laid out, which the posted layout
    // requests do; the positions go on after them. The new controls show on a posted call as well.
    const QList<Scroll> scrolls = _scrolls;
    const QString focusKey = _focusKey;
    const QPointer<QWidget> focused = _focused;
    const int caret = _caret;
    const auto apply = [scrolls, focusKey, focused, caret](QWidget* at) {
        bool focusDone = focusKey.isEmpty() || restoreFocus(at, focusKey, focused, caret);
        QHash<QString, QAbstractScrollArea*> areas;
        for (const auto& [key, w] : keyed(at, isScrollArea))
            areas.insert(key, static_cast<QAbstractScrollArea*>(w));
        for (const Scroll& s : scrolls)
            if (QAbstractScrollArea* area = areas.value(s.key)) {
                area->horizontalScrollBar()->setValue(s.value.x());
                area->verticalScrollBar()->setValue(s.value.y());
            }
        return focusDone;
    };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const bool focusDone = apply(root);
    if (_scrolls.isEmpty() && focusDone) return;
    QTimer::singleShot(0, root, [at = QPointer<QWidget>(root), apply, focusKey, focused, caret] {
        if (at && !apply(at)) focusWhenShown(at, focusKey, focused, caret, 8);
    });
}

}  // namespace tovik::ui
