#pragma once
// The declarative router: a stack of pages chosen by location from the route table.
//
// go() replaces the stack by the pages of a location (a child route's parents with builders included),
// push() puts the location's page on top and completes with the result it is popped with, replace() swaps
// the top page, pop() removes it. Redirects run on every navigation: the configuration's first, then the
// matched routes' own from the outside in, until the location stays; a loop or more than redirectLimit
// redirects, like an unknown location, ends in a page whose state carries the error.

#include "platform/router/route.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace tovik {

struct PopCompletion;

// One page on the stack.
struct RouteMatch {
    RouteState state;
    const GoRoute* route = nullptr;         // null for an error page
    std::vector<const ShellRoute*> shells;  // the shells around the page, outermost first
    QString pageKey;
    std::shared_ptr<PopCompletion> completion;  // set for pushed pages
};

class Router : public QObject {
    Q_OBJECT
  public:
    explicit Router(RouterConfig config, QObject* parent = nullptr);
    ~Router() override;

    const RouterConfig& config() const { return m_config; }
    const std::shared_ptr<NavigatorKey>& navigatorKey() const { return m_config.navigatorKey; }

    const std::vector<RouteMatch>& stack() const { return m_stack; }
    const RouteState& state() const { return m_stack.back().state; }
    QString location() const { return state().location; }
    bool canPop() const { return m_stack.size() > 1; }

    void go(const QString& location, std::any extra = {});
    // Completes with the result the page is popped with; empty when it goes any other way (go, the router's
    // end). A replace() hands the waiting caller over to the replacing page.
    QCoro::Task<std::any> push(const QString& location, std::any extra = {});
    void replace(const QString& location, std::any extra = {});
    // False (and nothing happens) when only one page is left.
    bool pop(std::any result = {});
    // Back to the page before, or to `fallback` when this is the only one (a page opened by its address).
    void popOr(const QString& fallback) {
        if (!pop()) go(fallback);
    }

    // The pages a location resolves to after redirects, without navigating (error page when none).
    std::vector<RouteMatch> resolve(const QString& location, const std::any& extra = {}) const;

  signals:
    void locationChanged(const QString& location);
    void stackChanged();

  private:
    void setStack(std::vector<RouteMatch> stack);

    RouterConfig m_config;
    std::vector<RouteMatch> m_stack;
    quint64 m_serial = 0;
};

}  // namespace tovik
