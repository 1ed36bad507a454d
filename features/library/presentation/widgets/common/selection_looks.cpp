/*
 * Keeps one linear EasedProgress per key, apart from the items that show it, so an item made anew
 * can read its look by key. select() turns the chosen key on and the other known keys off, and a
 * step of any of them comes out as this object's changed().
 */
#include "features/library/presentation/widgets/common/selection_looks.h"

#include <QWidget>

#include <algorithm>

namespace tovik::library {

SelectionLooks::SelectionLooks(QWidget* owner, int ms) : QObject(owner), _owner(owner), _ms(ms) {}

EasedProgress* SelectionLooks::progressOf(const QString& key) {
    if (auto* p = _progress.value(key)) return p;
    auto* p = new EasedProgress(_owner, _ms, QEasingCurve::Linear);
    // Only the parent changes: the filter that ends a run on hiding stays installed on the owner.
    p->setParent(this);
    connect(p, &EasedProgress::changed, this, &SelectionLooks::changed);
    _progress.insert(key, p);
    return p;
}

void SelectionLooks::select(const QString& key, bool animate) {
    _selected = key;
    // A new key needs its entry before the loop, which then eases it from 0.
    if (!key.isEmpty()) progressOf(key);
    for (auto it = _progress.begin(); it != _progress.end(); ++it) {
        const bool on = it.key() == key;
        animate ? it.value()->setOn(on) : it.value()->jumpTo(on);
    }
}

double SelectionLooks::value(const QString& key) const {
    const EasedProgress* p = _progress.value(key);
    return p ? p->value() : 0;
}

bool SelectionLooks::isRunning() const {
    return std::any_of(_progress.begin(), _progress.end(),
                       [](const EasedProgress* p) { return p->isRunning(); });
}

}  // namespace tovik::library
