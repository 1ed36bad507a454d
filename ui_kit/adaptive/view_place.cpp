#include "ui_kit/adaptive/view_place.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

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

bool isScrollArea(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) != nullptr;
}

bool keepsPlace(QWidget* w) {
    return dynamic_cast<KeepsPlace*>(w) != nullptr;
}

}  // namespace

ViewPlace ViewPlace::of(const QWidget* root) {
    ViewPlace p;
    if (!root) return p;
    for (const auto& [key, w] : keyed(root, isScrollArea)) {
        const auto* area = static_cast<QAbstractScrollArea*>(w);
        const QPoint value(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        if (!value.isNull()) p._scrolls.append({key, value});
    }
    for (const auto& [key, w] : keyed(root, keepsPlace)) p._parts.append({key, dynamic_cast<KeepsPlace*>(w)->place()});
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
    if (_scrolls.isEmpty()) return;
    // A scroll bar has its range only once the new content is laid out, which the posted layout
    // requests do; the positions go on after them.
    const QList<Scroll> scrolls = _scrolls;
    const auto apply = [scrolls](QWidget* at) {
        QHash<QString, QAbstractScrollArea*> areas;
        for (const auto& [key, w] : keyed(at, isScrollArea)) areas.insert(key, static_cast<QAbstractScrollArea*>(w));
        for (const Scroll& s : scrolls)
            if (QAbstractScrollArea* area = areas.value(s.key)) {
                area->horizontalScrollBar()->setValue(s.value.x());
                area->verticalScrollBar()->setValue(s.value.y());
            }
    };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    apply(root);
    QTimer::singleShot(0, root, [at = QPointer<QWidget>(root), apply] {
        if (at) apply(at);
    });
}

}  // namespace tovik::ui
