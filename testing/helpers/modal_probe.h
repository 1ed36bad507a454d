#pragma once
// The dialogs a test finds over the application's window.
#include "ui_kit/src/widgets/modal_route.h"

#include <QWidget>

namespace tovik::test {

// The topmost route under `root` that shows and is not on its way out; null when there is none.
inline ui::ModalRoute* topRoute(QWidget* root) {
    ui::ModalRoute* route = nullptr;
    for (auto* r : root->findChildren<ui::ModalRoute*>())
        if (r->isVisible() && !r->isClosing()) route = r;
    return route;
}

}  // namespace tovik::test
