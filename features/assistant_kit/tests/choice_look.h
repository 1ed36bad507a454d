#pragma once
// How far a gliding choice has gone: the "look" property that the design studio's and the
// improvement dock's choices carry while they change (0 unselected, 1 selected).
#include <QAbstractButton>
#include <QVariant>

namespace tovik::assistant_kit {

// The look of the choice named `name` that is shown in `root` under the accessible name `label`;
// -1 when there is none.
inline double choiceLook(const QWidget* root, const char* name, const QString& label) {
    for (auto* b : root->findChildren<QAbstractButton*>(name))
        if (b->isVisibleTo(root) && b->accessibleName() == label) return b->property("look").toDouble();
    return -1.0;
}

}  // namespace tovik::assistant_kit
