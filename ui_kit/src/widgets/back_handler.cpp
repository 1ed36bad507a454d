/*
 * Lets one handler decide on a back: of those found under a window, the one whose page sits
 * deepest in the widget tree.
 */
#include "ui_kit/src/widgets/back_handler.h"

#include <QWidget>

namespace tovik::ui {

BackHandler::BackHandler(QWidget* page, std::function<bool()> handle)
    : QObject(page), _page(page), _handle(std::move(handle)) {
    setObjectName(QStringLiteral("back-handler"));
}

bool BackHandler::dispatch(QWidget* window) {
    if (!window) return false;
    BackHandler* inner = nullptr;
    int innerDepth = -1;
    for (BackHandler* h : window->findChildren<BackHandler*>()) {
        // The search also reaches dialogs parented to this window; the second test leaves their
        // pages out.
        if (!h->_page->isVisibleTo(window) || h->_page->window() != window) continue;
        int depth = 0;
        for (QWidget* w = h->_page; w && w != window; w = w->parentWidget()) ++depth;
        if (depth > innerDepth) inner = h, innerDepth = depth;
    }
    return inner && inner->_handle && inner->_handle();
}

}  // namespace tovik::ui
