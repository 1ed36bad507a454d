#pragma once
// Shows a Router's page stack: every page stays alive while it is on the stack, the top one is shown.
// Consecutive pages inside the same shell share one shell widget, which is kept while its pages change.
// Pages are built through the route builders when they first appear and kept while their page key stays;
// pages that leave the stack are deleted from the event loop (a page may be popping itself).

#include "platform/router/router.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedWidget;

namespace tovik {

class RouterView : public QWidget {
    Q_OBJECT
  public:
    // Mounts the router's navigator key on this widget.
    explicit RouterView(Router* router, QWidget* parent = nullptr);
    ~RouterView() override;

    // The page on top, inside its shells.
    QWidget* currentPage() const;

  private:
    struct Node;
    void sync();
    void reconcile(Node& parent, const std::vector<RouteMatch>& stack, size_t begin, size_t end,
                   size_t depth);
    QWidget* buildPage(const RouteMatch& page) const;
    static void unmountKeys(const Node& node);

    QPointer<Router> m_router;
    std::unique_ptr<Node> m_root;
    bool m_syncing = false;
    bool m_dirty = false;
};

}  // namespace tovik
