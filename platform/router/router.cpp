/*
 * Resolves a location to a stack of pages by following redirects and walking the route table, and
 * keeps the current stack. The navigation methods each build a new stack and hand it to setStack,
 * which completes the pushes whose pages are gone, swaps the stack and emits the signals. A pushed
 * page shares a PopCompletion with the coroutine waiting in push, so the result travels through
 * it. Resolving never yields an empty stack: a failure becomes a single page carrying the error,
 * and push and replace rely on that when they take the last page.
 */
#include "platform/router/router.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

#include <coroutine>

namespace tovik {

// The result a pushed page is popped with, and the caller waiting for it.
struct PopCompletion {
    // Doubles as the "done" flag: an engaged optional holding an empty any means completed with
    // nothing.
    std::optional<std::any> result;
    std::coroutine_handle<> waiter;

    void complete(std::any value) {
        // The first completion wins, so the value given to pop survives the empty one setStack may
        // offer later.
        if (result) return;
        result = std::move(value);
        // Cleared before resuming, so the handle is used at most once.
        std::coroutine_handle<> h = std::exchange(waiter, {});
        // Nobody is suspended yet; the stored result will be found by await_ready.
        if (!h) return;
        // Resumed from the event loop, not from inside the navigation that completed it.
        if (!QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection))
            h.resume();
    }
};

namespace {

// Holds a share of the completion, which therefore outlives the page's removal from the stack.
struct PopAwaiter {
    std::shared_ptr<PopCompletion> completion;
    bool await_ready() const noexcept { return completion->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { completion->waiter = h; }
    std::any await_resume() { return std::move(*completion->result); }
};

// Plus signs are replaced before percent-decoding, so an encoded plus survives: "a+b%2B" gives "a
// b+".
QString decodePart(const QString& part, bool plusIsSpace) {
    QString text = part;
    if (plusIsSpace) text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// rawSegments and segments run in parallel: same count, same index, differing in the decoding.
struct Location {
    QString location;
    QString path;
    QStringList rawSegments;
    QStringList segments;  // decoded
    QMap<QString, QString> query;
};

// Normalises as it parses: "space//7/?tab=2#x" gives the path "/space/7" and the location
// "/space/7?tab=2".
Location parseLocation(const QString& raw) {
    QString text = raw.section(QLatin1Char('#'), 0, 0);
    const qsizetype q = text.indexOf(QLatin1Char('?'));
    const QString query = q < 0 ? QString() : text.mid(q + 1);
    Location loc;
    // Split before decoding, so a "%2F" stays inside its segment.
    loc.rawSegments = (q < 0 ? text : text.left(q)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    loc.path = QLatin1Char('/') + loc.rawSegments.join(QLatin1Char('/'));
    loc.location = query.isEmpty() ? loc.path : loc.path + QLatin1Char('?') + query;
    for (const QString& s : loc.rawSegments) loc.segments.append(decodePart(s, false));
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        loc.query.insert(decodePart(eq < 0 ? pair : pair.left(eq), true),
                         eq < 0 ? QString() : decodePart(pair.mid(eq + 1), true));
    }
    return loc;
}

// Under "/space", ":id" gives "/space/:id", an empty child gives "/space" and "/about" stays
// "/about".
QString joinPath(const QString& parent, const QString& child) {
    if (child.startsWith(QLatin1Char('/'))) return child;
    if (child.isEmpty()) return parent;
    return parent.endsWith(QLatin1Char('/')) ? parent + child : parent + QLatin1Char('/') + child;
}

// The pointers lead into the router's own route table, which must not change while a match is in
// use.
struct MatchedNode {
    const GoRoute* route;
    std::vector<const ShellRoute*> shells;
    QString fullPath;
    QString matchedLocation;
};

struct Match {
    std::vector<MatchedNode> nodes;
    QMap<QString, QString> params;
};

// Depth first in table order; the first route whose pattern consumes the whole path wins.
bool matchRoutes(const std::vector<Route>& routes, const QString& parentPath,
                 std::vector<const ShellRoute*>& shells, const Location& loc, Match& match) {
    const QStringList& segments = loc.segments;
    for (const Route& r : routes) {
        if (const auto* shell = std::get_if<ShellRoute>(&r.node)) {
            // Shells enclosing the current branch, outermost first; popped again when the branch
            // fails, so siblings don't inherit it.
            shells.push_back(shell);
            if (matchRoutes(shell->routes, parentPath, shells, loc, match)) return true;
            shells.pop_back();
            continue;
        }
        const GoRoute& route = std::get<GoRoute>(r.node);
        const QString full = joinPath(parentPath, route.path);
        // The full pattern is compared from the first segment at each level, which lets an
        // absolute child path work below any parent.
        const QStringList pattern = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pattern.size() > segments.size()) continue;
        // Worked on as a copy, so a mismatch halfway leaves the match untouched.
        QMap<QString, QString> params = match.params;
        bool ok = true;
        for (qsizetype i = 0; ok && i < pattern.size(); ++i) {
            if (pattern[i].startsWith(QLatin1Char(':')))
                params.insert(pattern[i].mid(1), segments[i]);
            else
                ok = pattern[i] == segments[i];
        }
        if (!ok) continue;
        // Needed for backtracking: this route may fit as a prefix while none of its children fits
        // the rest.
        const Match saved = match;
        match.params = params;
        match.nodes.push_back(
            {&route, shells, full,
             QLatin1Char('/') + loc.rawSegments.mid(0, pattern.size()).join(QLatin1Char('/'))});
        // For "/space/7", a route "/space" covers one of two segments, so its children are tried;
        // ":id" then covers both and ends the search.
        if (pattern.size() == segments.size() || matchRoutes(route.routes, full, shells, loc, match))
            return true;
        match = saved;
    }
    return false;
}

// Used before a route is known, so pattern, name and path parameters stay empty.
RouteState baseState(const Location& loc, const std::any& extra) {
    RouteState s;
    s.location = loc.location;
    s.path = loc.path;
    s.matchedLocation = loc.path;
    s.queryParameters = loc.query;
    s.extra = extra;
    return s;
}

// Each page gets the parameters of the complete match, so a parent page also sees those of its
// child.
RouteState nodeState(RouteState s, const MatchedNode& node, const Match& match) {
    s.matchedLocation = node.matchedLocation;
    s.fullPath = node.fullPath;
    s.name = node.route->name;
    s.pathParameters = match.params;
    return s;
}

std::vector<RouteMatch> errorPage(const Location& loc, const std::any& extra, const QString& error) {
    RouteMatch page;
    page.state = baseState(loc, extra);
    page.state.error = error;
    page.pageKey = QStringLiteral("error:") + loc.location;
    return {page};
}

}  // namespace

// Assigned directly rather than through setStack, so no signal is emitted for the initial
// location.
Router::Router(RouterConfig config, QObject* parent) : QObject(parent), m_config(std::move(config)) {
    m_stack = resolve(m_config.initialLocation);
}

// Wakes callers still waiting in push; they continue without touching the router.
Router::~Router() {
    for (RouteMatch& page : m_stack)
        if (page.completion) page.completion->complete({});
}

// Each round handles one location; a redirect sets the next one and starts over, global redirect
// included.
std::vector<RouteMatch> Router::resolve(const QString& location, const std::any& extra) const {
    QStringList seen;
    QString next = location;
    for (;;) {
        const Location loc = parseLocation(next);
        if (seen.contains(loc.location))
            return errorPage(loc, extra,
                             QStringLiteral("redirect loop detected: %1 -> %2")
                                 .arg(seen.join(QStringLiteral(" -> ")), loc.location));
        seen.append(loc.location);
        // The list includes the starting location: with a limit of 5, five redirects are followed
        // and the sixth gives the error.
        if (seen.size() > m_config.redirectLimit + 1)
            return errorPage(loc, extra,
                             QStringLiteral("too many redirects: %1").arg(seen.join(QStringLiteral(" -> "))));
        // Compares normalised locations, so a redirect to "/a/" while at "/a" counts as staying.
        const auto redirected = [&](const Redirect& redirect, const RouteState& state) {
            if (!redirect) return false;
            const std::optional<QString> to = redirect(state);
            if (!to || to->isEmpty() || parseLocation(*to).location == loc.location) return false;
            next = *to;
            return true;
        };

        const RouteState base = baseState(loc, extra);
        if (redirected(m_config.redirect, base)) continue;
        Match match;
        std::vector<const ShellRoute*> shells;
        if (!matchRoutes(m_config.routes, QStringLiteral("/"), shells, loc, match))
            return errorPage(loc, extra, QStringLiteral("no route for location %1").arg(loc.location));
        bool again = false;
        // Parents come before children, and the first redirect that applies ends the round.
        for (const MatchedNode& node : match.nodes)
            if ((again = redirected(node.route->redirect, nodeState(base, node, match)))) break;
        if (again) continue;
        // Ancestors without a builder are merely skipped below, but the deepest route must supply
        // the page.
        if (!match.nodes.back().route->builder)
            return errorPage(loc, extra, QStringLiteral("no page for location %1").arg(loc.location));

        std::vector<RouteMatch> pages;
        for (const MatchedNode& node : match.nodes) {
            if (!node.route->builder) continue;
            RouteMatch page;
            page.state = nodeState(base, node, match);
            page.route = node.route;
            page.shells = node.shells;
            // The default key leaves out the query, so a change from "?tab=1" to "?tab=2" keeps
            // the page.
            page.pageKey = node.route->pageKey ? node.route->pageKey(page.state) : node.matchedLocation;
            pages.push_back(std::move(page));
        }
        return pages;
    }
}

void Router::setStack(std::vector<RouteMatch> stack) {
    // Pushed pages that leave the stack complete their callers (with nothing unless already popped).
    for (RouteMatch& old : m_stack) {
        if (!old.completion) continue;
        // Pages are copied between stacks, so identity is judged by the shared completion.
        const bool kept = std::any_of(stack.begin(), stack.end(),
                                      [&](const RouteMatch& p) { return p.completion == old.completion; });
        if (!kept) old.completion->complete({});
    }
    // Read before the swap; afterwards the old location is gone.
    const QString before = location();
    m_stack = std::move(stack);
    emit stackChanged();
    if (location() != before) emit locationChanged(location());
}

void Router::go(const QString& location, std::any extra) {
    setStack(resolve(location, extra));
}

// The location reference is read before the first suspension, as it may not outlive it.
QCoro::Task<std::any> Router::push(const QString& location, std::any extra) {
    auto completion = std::make_shared<PopCompletion>();
    {
        // Just the top page is taken; parent pages from the resolution are dropped.
        RouteMatch page = std::move(resolve(location, extra).back());
        // Makes the key unique, so pushing "/a" twice gives two pages.
        page.pageKey += QStringLiteral("#push%1").arg(++m_serial);
        page.completion = completion;
        std::vector<RouteMatch> stack = m_stack;
        stack.push_back(std::move(page));
        setStack(std::move(stack));
    }
    // A named awaiter: g++ 12 destroys a temporary awaiter in "co_return co_await" twice.
    PopAwaiter awaiter{std::move(completion)};
    std::any result = co_await awaiter;
    co_return result;
}

void Router::replace(const QString& location, std::any extra) {
    RouteMatch page = std::move(resolve(location, extra).back());
    page.pageKey += QStringLiteral("#replace%1").arg(++m_serial);
    // Carried over, so the caller of the replaced push keeps waiting for the new page's result.
    page.completion = m_stack.back().completion;
    std::vector<RouteMatch> stack = m_stack;
    stack.back() = std::move(page);
    setStack(std::move(stack));
}

bool Router::pop(std::any result) {
    if (!canPop()) return false;
    // Must precede setStack, which would otherwise complete the page with nothing.
    if (m_stack.back().completion) m_stack.back().completion->complete(std::move(result));
    std::vector<RouteMatch> stack = m_stack;
    stack.pop_back();
    setStack(std::move(stack));
    return true;
}

}  // namespace tovik
