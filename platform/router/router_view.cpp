#include "platform/router/router_view.h"

#include "platform/router/navigator_key.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tovik {

namespace {

// Where pages that left the stack wait for their deletion: a hidden widget that is never shown,
// so it has no window and no repaint bookkeeping. Deleting a widget inside the shown window walks
// the window's dirty lists for its whole subtree, at every level of the tree: for a page that
// held a long stream (thousands of paragraph widgets, twenty levels deep) that was a third of
// the quarter second its deletion froze the window for. Moving the page here walks its subtree
// once.
QWidget* retiredPages() {
    static QWidget* holder = nullptr;
    if (!holder) {
        holder = new QWidget;
        // Before QApplication tears down: pages still waiting then go with the holder.
        qAddPostRoutine([] {
            delete holder;
            holder = nullptr;
        });
    }
    return holder;
}

}  // namespace

struct RouterView::Node {
    QString key;
    QWidget* widget = nullptr;            // the page, or the shell's frame
    QStackedWidget* container = nullptr;  // where the children sit (the root and shells)
    const ShellRoute* shell = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

RouterView::RouterView(Router* router, QWidget* parent)
    : QWidget(parent), m_router(router), m_root(std::make_unique<Node>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_root->widget = this;
    m_root->container = new QStackedWidget(this);
    layout->addWidget(m_root->container);
    if (const auto& key = router->navigatorKey()) key->mount(this);
    connect(router, &Router::stackChanged, this, &RouterView::sync);
    sync();
}

RouterView::~RouterView() {
    if (m_router && m_router->navigatorKey()) m_router->navigatorKey()->unmount(this);
    unmountKeys(*m_root);
}

QWidget* RouterView::currentPage() const {
    const Node* node = m_root.get();
    while (!node->children.empty()) node = node->children.back().get();
    return node == m_root.get() ? nullptr : node->widget;
}

void RouterView::sync() {
    // A builder may navigate; the stack is then reconciled again once the current pass is done.
    if (m_syncing || !m_router) {
        m_dirty = true;
        return;
    }
    m_syncing = true;
    do {
        m_dirty = false;
        const std::vector<RouteMatch> stack = m_router->stack();
        reconcile(*m_root, stack, 0, stack.size(), 0);
    } while (m_dirty && m_router);
    m_syncing = false;
}

QWidget* RouterView::buildPage(const RouteMatch& page) const {
    QWidget* widget = nullptr;
    if (page.route && page.route->builder)
        widget = page.route->builder(page.state);
    else if (m_router->config().errorBuilder)
        widget = m_router->config().errorBuilder(page.state);
    else
        widget = new QLabel(page.state.error);
    return widget ? widget : new QWidget;
}

void RouterView::reconcile(Node& parent, const std::vector<RouteMatch>& stack, size_t begin, size_t end,
                           size_t depth) {
    std::vector<std::unique_ptr<Node>> old = std::move(parent.children);
    std::vector<std::unique_ptr<Node>> next;
    QHash<QString, int> occurrences;
    const auto take = [&](const QString& key) -> std::unique_ptr<Node> {
        for (auto it = old.begin(); it != old.end(); ++it) {
            if ((*it)->key != key) continue;
            std::unique_ptr<Node> node = std::move(*it);
            old.erase(it);
            return node;
        }
        return nullptr;
    };

    for (size_t i = begin; i < end;) {
        const RouteMatch& page = stack[i];
        if (page.shells.size() > depth) {
            const ShellRoute* shell = page.shells[depth];
            size_t j = i + 1;
            while (j < end && stack[j].shells.size() > depth && stack[j].shells[depth] == shell) ++j;
            QString key = QStringLiteral("shell:%1").arg(quintptr(shell), 0, 16);
            key += QStringLiteral("#%1").arg(occurrences[key]++);
            std::unique_ptr<Node> node = take(key);
            if (!node) {
                node = std::make_unique<Node>();
                node->key = key;
                node->shell = shell;
                node->container = new QStackedWidget;
                node->widget = shell->builder ? shell->builder(stack[j - 1].state, node->container) : nullptr;
                if (!node->widget) node->widget = node->container;
                if (!node->container->parent() && node->widget != node->container)
                    node->container->setParent(node->widget);
                if (shell->navigatorKey) shell->navigatorKey->mount(node->container);
            }
            reconcile(*node, stack, i, j, depth + 1);
            next.push_back(std::move(node));
            i = j;
        } else {
            QString key = QStringLiteral("page:") + page.pageKey;
            if (const int n = occurrences[key]++) key += QStringLiteral("#%1").arg(n);
            std::unique_ptr<Node> node = take(key);
            if (!node) {
                node = std::make_unique<Node>();
                node->key = key;
                node->widget = buildPage(page);
            }
            next.push_back(std::move(node));
            ++i;
        }
    }

    for (const auto& node : old) {
        unmountKeys(*node);
        parent.container->removeWidget(node->widget);
        node->widget->hide();
        // Only a page styled as the holder is: another would be polished again on the way.
        QWidget* holder = retiredPages();
        if (!node->widget->testAttribute(Qt::WA_StyleSheet) && node->widget->font() == holder->font() &&
            node->widget->palette() == holder->palette())
            node->widget->setParent(holder);
        node->widget->deleteLater();
    }
    for (int index = 0; index < int(next.size()); ++index) {
        QWidget* w = next[index]->widget;
        const int at = parent.container->indexOf(w);
        if (at == index) continue;
        if (at >= 0) parent.container->removeWidget(w);
        parent.container->insertWidget(index, w);
    }
    if (!next.empty()) {
        QWidget* shown = next.back()->widget;
        QWidget* leaving = parent.container->currentWidget();
        // The stack would hand a focus held on the page it hides to the new page's first control
        // (often its Back, which a later Space would press): the container holds it instead, and
        // the new page still takes it where it asks for it when shown.
        if (QWidget* focused = QApplication::focusWidget();
            focused && leaving && leaving != shown && leaving->isAncestorOf(focused))
            parent.container->setFocus(Qt::OtherFocusReason);
        parent.container->setCurrentWidget(shown);
    }
    parent.children = std::move(next);
}

void RouterView::unmountKeys(const Node& node) {
    if (node.shell && node.shell->navigatorKey) node.shell->navigatorKey->unmount(node.container);
    for (const auto& child : node.children) unmountKeys(*child);
}

}  // namespace tovik
