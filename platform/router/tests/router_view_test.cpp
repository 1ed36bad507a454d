/*
 * Shows a RouterView over a real Router and checks which widgets are built, kept, hidden and
 * deleted as the stack changes. Builders count their calls, label texts tell the pages apart, and
 * QPointers show when a widget has been destroyed. The single test is one sequence of navigations,
 * so each step starts from the widgets and counts the earlier ones left.
 */
#include "platform/router/router_view.h"
#include "platform/router/navigator_key.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tovik;

namespace {

// A route table whose builders record what they build.
struct Pages {
    int outerShells = 0, innerShells = 0;
    std::map<QString, int> built;

    // The returned builder keeps `this`, so the Pages object has to outlive the router and view
    // using it and must not move.
    PageBuilder label(const QString& text) {
        return [this, text](const RouteState& s) -> QWidget* {
            ++built[text];
            return new QLabel(text + ":" + s.pathParameters.value("id"));
        };
    }
    // Adding the child to the layout reparents it to the frame, which makes the frame > container
    // > page nesting that the test walks up from the page.
    std::function<QWidget*(const RouteState&, QWidget*)> frame(int& counter) {
        return [&counter](const RouteState&, QWidget* child) -> QWidget* {
            ++counter;
            auto* w = new QWidget;
            (new QVBoxLayout(w))->addWidget(child);
            return w;
        };
    }
};

QString textOf(QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    return label ? label->text() : QString();
}

// False for a null ancestor, and also when both are the same widget, since a widget is not its own
// ancestor.
bool inside(QWidget* w, QWidget* ancestor) {
    return ancestor && ancestor->isAncestorOf(w);
}

}  // namespace

TEST(RouterView, ShellsAreKeptWhileTheirChildPagesSwap) {
    Pages pages;
    auto rootKey = std::make_shared<NavigatorKey>("rootNavigator");
    auto shellKey = std::make_shared<NavigatorKey>("shell");
    RouterConfig c;
    c.initialLocation = "/home";
    c.navigatorKey = rootKey;
    // The key of /answer is its chat parameter alone, so a change in another query parameter keeps
    // the page while a new chat builds another.
    c.routes = {
        ShellRoute{
            .builder = pages.frame(pages.outerShells),
            .routes = {GoRoute{.path = "/home", .builder = pages.label("home")},
                       GoRoute{
                           .path = "/answer",
                           .builder = pages.label("answer"),
                           .pageKey = [](const RouteState& s) { return s.queryParameters.value("chat"); }},
                       ShellRoute{.builder = pages.frame(pages.innerShells),
                                  .routes = {GoRoute{.path = "/space/:id", .builder = pages.label("space")}},
                                  .navigatorKey = shellKey}}},
        GoRoute{.path = "/settings", .builder = pages.label("settings")},
    };
    Router router(c);
    EXPECT_FALSE(rootKey->isMounted());
    auto view = std::make_unique<RouterView>(&router);
    view->resize(400, 300);
    view->show();
    EXPECT_EQ(rootKey->currentWidget(), view.get());

    QPointer<QWidget> home = view->currentPage();
    EXPECT_EQ(textOf(home), "home:");
    QPointer<QWidget> outer = home->parentWidget()->parentWidget();  // frame > container > page

    router.go("/answer?chat=1");
    QPointer<QWidget> answer = view->currentPage();
    EXPECT_EQ(textOf(answer), "answer:");
    EXPECT_TRUE(inside(answer, outer));
    EXPECT_EQ(pages.outerShells, 1);                 // the same frame, only its child changed
    EXPECT_FALSE(home && view->isAncestorOf(home));  // out of the window at once, deleted later
    // No event loop is running here, so the deletions queued by deleteLater() are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(home.isNull());  // the page that left the stack is gone

    router.go("/answer?chat=1&other=x");  // the same page key keeps the page
    EXPECT_EQ(view->currentPage(), answer.data());
    router.go("/answer?chat=2");
    EXPECT_NE(view->currentPage(), answer.data());
    EXPECT_EQ(pages.built["answer"], 2);

    router.go("/space/5");
    EXPECT_EQ(textOf(view->currentPage()), "space:5");
    EXPECT_TRUE(inside(view->currentPage(), outer));
    EXPECT_TRUE(shellKey->isMounted());
    EXPECT_TRUE(inside(view->currentPage(), shellKey->currentWidget()));
    router.push("/space/6");  // pushed into the same nested shell
    EXPECT_EQ(textOf(view->currentPage()), "space:6");
    EXPECT_EQ(pages.innerShells, 1);

    router.push("/settings");  // a top-level page covers the shell, which stays alive underneath
    QWidget* settings = view->currentPage();
    EXPECT_EQ(textOf(settings), "settings:");
    EXPECT_FALSE(inside(settings, outer));
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(outer->isVisible());
    // The first pop removes /settings, the second /space/6, which uncovers /space/5.
    router.pop();
    router.pop();
    EXPECT_EQ(textOf(view->currentPage()), "space:5");
    EXPECT_TRUE(view->currentPage()->isVisible());
    EXPECT_EQ(pages.built["space"], 2);  // space:5 was kept while covered, not rebuilt
    EXPECT_EQ(pages.outerShells, 1);

    router.go("/settings");  // leaving the shell entirely
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(outer.isNull());
    EXPECT_FALSE(shellKey->isMounted());

    router.go("/nowhere");
    // The config sets no errorBuilder, so the view shows a QLabel with the state's error text,
    // which is expected to name the location.
    EXPECT_TRUE(textOf(view->currentPage()).contains("/nowhere"));

    // The view goes while the router still lives, so that its destructor can reach the router's
    // key and unmount it.
    view.reset();
    EXPECT_FALSE(rootKey->isMounted());
    QCoreApplication::processEvents();  // lets the callers of the dropped pushes finish
}
