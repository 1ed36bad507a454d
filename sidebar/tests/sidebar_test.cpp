// The sidebar shell: which destinations exist, the wide and compact layouts either side of 600 px,
// the drawer's gesture thresholds through synthetic pointer events, and the sidebar width.
#include "core/theme/platform_appearance.h"
#include "sidebar/presentation/pages/sidebar_shell_page.h"
#include "sidebar/presentation/widgets/app_sidebar.h"
#include "sidebar/presentation/widgets/sidebar_badge_pulse.h"
#include "sidebar/presentation/widgets/sidebar_drawer.h"
#include "sidebar/ui/desktop/keyboard_walk.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tovik::sidebar {
namespace {

QStringList ids(const QList<SidebarDestination>& ds) {
    QStringList out;
    for (const auto& d : ds) out << d.id;
    return out;
}

TEST(SidebarCatalog, SwitchesDecideTheDestinations) {
    const VisibilitySwitch allOff = [](const QString&) { return false; };
    EXPECT_EQ(ids(SidebarCatalog::quickWith(allOff)), QStringList{"new_chat"});
    EXPECT_EQ(ids(SidebarCatalog::exploreWith(allOff, std::nullopt)), QStringList{"rovivod_ai"});
    const VisibilitySwitch musicOnly = [](const QString& k) { return k == "gpt_music"; };
    EXPECT_TRUE(ids(SidebarCatalog::exploreWith(musicOnly, std::nullopt)).contains("gpts"));
    const VisibilitySwitch editOnly = [](const QString& k) { return k == "edit_image"; };
    EXPECT_TRUE(ids(SidebarCatalog::quickWith(editOnly)).contains("library"));
    const auto withBadge = SidebarCatalog::exploreWith({}, QStringLiteral("1,200"));
    const auto coins =
        std::find_if(withBadge.begin(), withBadge.end(), [](auto& d) { return d.id == "coins"; });
    EXPECT_EQ(coins->badge, "1,200");
    EXPECT_EQ(coins->subtitle, "1,200 Coins");
    for (const auto& d : SidebarCatalog::railWith({}))
        if (d.id == "coins") {
            EXPECT_FALSE(d.badge);
        }
    EXPECT_EQ(ids(SidebarCatalog::railWith({})),
              (QStringList{"new_chat", "space", "library", "stock", "rovivod_ai", "gpts", "coins", "deals"}));
}

TEST(SidebarRoutes, LocationsSelectDestinationsAndWidthsClamp) {
    EXPECT_EQ(destinationOfLocation("/home"), "new_chat");
    EXPECT_EQ(destinationOfLocation("/answer?chatId=%20%20"), "new_chat");
    EXPECT_EQ(destinationOfLocation("/answer?chatId=42"), "");
    EXPECT_EQ(destinationOfLocation("/explore-gpt"), "gpts");
    EXPECT_EQ(destinationOfLocation("/settings-main"), "");
    EXPECT_EQ(clampSidebarWidth(330, 700), 280);
    EXPECT_EQ(clampSidebarWidth(330, 850), 330);
    EXPECT_EQ(clampSidebarWidth(400, 850), 340);
}

struct ShellFixture : ::testing::Test {
    QWidget window;
    QWidget* page = new QLabel("page");
    SidebarShellPage* shell = nullptr;
    bool signedIn = true;
    QString location = "/home";
    QList<std::pair<QString, bool>> navigations;
    bool signOutSucceeds = true;
    int signOuts = 0;

    void make(int width) {
        SidebarShellInput in;
        in.account = {"DU", "Demo User"};
        in.signedIn = [this] { return signedIn; };
        in.location = [this] { return location; };
        in.navigate = [this](const QString& to, bool push) { navigations.append({to, push}); };
        in.signOut = [this](QWidget*) -> QCoro::Task<bool> {
            ++signOuts;
            co_return signOutSucceeds;
        };
        shell = new SidebarShellPage(page, in, &window);
        window.resize(width, 600);
        shell->setGeometry(0, 0, width, 600);
        window.show();
        QCoreApplication::processEvents();
    }
    // The shell goes before the fields its callbacks read (the window, declared first, would
    // otherwise take it down after them).
    ~ShellFixture() override { delete shell; }
    // A drag on `target` from `from` by (dx, dy) over `ms`, in steps.
    void drag(QWidget* target, QPoint from, int dx, int dy, int ms, bool release = true) {
        // The screen does not move with the page: global positions are fixed at the start.
        const QPoint origin = target->mapToGlobal(QPoint(0, 0));
        const auto send = [&](QEvent::Type type, QPoint at, ulong t) {
            QMouseEvent e(type, QPointF(at), QPointF(origin + at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            e.setTimestamp(t);
            QApplication::sendEvent(target, &e);
        };
        send(QEvent::MouseButtonPress, from, 1000);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + QPoint(dx * i / steps, dy * i / steps),
                 1000 + ulong(ms * i / steps));
        if (release) send(QEvent::MouseButtonRelease, from + QPoint(dx, dy), 1000 + ulong(ms));
    }
};

TEST_F(ShellFixture, SixHundredPixelsIsWideAndADestinationReplacesTheLocation) {
    make(600);
    EXPECT_FALSE(shell->isCompact());
    EXPECT_TRUE(shell->navigation()->isVisible());
    EXPECT_EQ(shell->navigation()->width(), 280);
    shell->onDestination("gpts");
    EXPECT_EQ(navigations.back(), (std::pair<QString, bool>{"/explore-gpt", false}));
    shell->onDestination("rovivod_ai");
    EXPECT_EQ(navigations.back(), (std::pair<QString, bool>{"/rovivod-ai", true}));
}

TEST_F(ShellFixture, FiveNinetyNineIsCompactAndADestinationIsPushed) {
    make(599);
    EXPECT_TRUE(shell->isCompact());
    EXPECT_FALSE(shell->navigation()->isVisible());
    shell->onDestination("library");
    EXPECT_EQ(navigations.back(), (std::pair<QString, bool>{"/library", true}));
}

TEST_F(ShellFixture, DrawerThresholdsThroughPointerEvents) {
    make(500);
    drag(page, {10, 300}, 17, 0, 100);  // inside the slop: nothing
    EXPECT_EQ(shell->panel(), 0);
    drag(page, {10, 300}, 20, 60, 100);  // mostly vertical: rejected
    EXPECT_EQ(shell->panel(), 0);
    drag(page, {100, 300}, -60, 0, 100);  // leftward on a closed drawer: rejected
    EXPECT_EQ(shell->panel(), 0);

    drag(page, {10, 300}, 150, 0, 100);  // a fling of ~1500 px/s opens from 0.3
    ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 1.0; }));
    EXPECT_TRUE(shell->drawer()->isVisible());
    EXPECT_TRUE(shell->handleBack());  // back closes the drawer, the page stays
    ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 0.0 && !shell->isPanelShown(); }));

    // Slow releases settle by position: 0.31 opens, 0.30 closes.
    for (const auto& [distance, open] : {std::pair{155.0, true}, std::pair{150.0, false}}) {
        drag(page, {10, 300}, int(distance), 0, 4000);
        EXPECT_NEAR(shell->panel(), distance / 500, 0.001);
        ASSERT_TRUE(test::spinUntil([&, open = open] { return shell->panel() == (open ? 1.0 : 0.0); }));
        shell->closePanel();
        ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 0.0; }));
    }

    // On another page there is no opening swipe; the toggle still opens.
    location = "/library";
    drag(page, {10, 300}, 200, 0, 100);
    EXPECT_EQ(shell->panel(), 0);
    shell->togglePanel();
    ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 1.0; }));
    // A rightward drag on the drawer is refused; a leftward fling closes it.
    drag(shell->drawer(), {300, 300}, 100, 0, 100);
    EXPECT_EQ(shell->panel(), 1.0);
    drag(shell->drawer(), {300, 300}, -100, 0, 50);
    ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 0.0; }));
}

TEST(SidebarViews, HistoryStatesAndTheRowMenu) {
    QList<std::pair<QString, SidebarHistoryAction>> actions;
    SidebarCallbacks cb;
    cb.onHistoryAction = [&](const SidebarHistoryEntry& e, SidebarHistoryAction a) {
        actions.append({e.chatId, a});
    };
    AppSidebar sidebar(cb);
    SidebarDrawer drawer(cb);
    const auto shown = [](SidebarView& v, const char* name) {
        return v.findChild<QWidget*>(name) != nullptr;
    };
    SidebarViewModel m;
    m.historyLoading = true;
    sidebar.setModel(m);
    EXPECT_TRUE(shown(sidebar, "history-shimmer-6"));
    m.historyLoading = false;
    m.historyGroups = {{"Today", {}}};
    sidebar.setModel(m);
    drawer.setModel(m);
    EXPECT_TRUE(shown(sidebar, "no-chats"));  // groups without entries
    EXPECT_FALSE(shown(drawer, "no-chats"));  // the drawer shows their labels
    m.historyGroups = {{"Today", {{"c1", "Tents"}}}};
    m.historyLoadingMore = true;
    sidebar.setModel(m);
    EXPECT_TRUE(shown(sidebar, "history-shimmer-3"));
    auto* menu = sidebar.findChild<ui::TovikActionMenu*>("history-menu");
    ASSERT_NE(menu, nullptr);
    menu->options().onSelected(int(SidebarHistoryAction::del));
    EXPECT_EQ(actions, (QList<std::pair<QString, SidebarHistoryAction>>{{"c1", SidebarHistoryAction::del}}));
    EXPECT_EQ(menu->options().items.size(), 3);
    EXPECT_TRUE(menu->options().items.back().destructive);
}

// A list that ends within reach of the bottom asks for more without a scroll, once, and only while
// more is to be had; a long one waits for the scroll.
TEST(SidebarViews, AShortHistoryAsksForMoreWithoutAScroll) {
    const auto groupOf = [](int n) {
        SidebarHistoryGroup g{"Today", {}};
        for (int i = 0; i < n; ++i) g.entries.append({QString::number(i), QStringLiteral("chat %1").arg(i)});
        return QList<SidebarHistoryGroup>{g};
    };
    struct Case {
        SidebarViewKind kind;
        int entries;
        bool more, loadingMore;
        int asks;
    };
    for (const Case& c : {Case{SidebarViewKind::sidebar, 3, true, false, 1}, Case{SidebarViewKind::drawer, 3, true, false, 1},
                          Case{SidebarViewKind::sidebar, 3, false, false, 0}, Case{SidebarViewKind::sidebar, 3, true, true, 0},
                          Case{SidebarViewKind::sidebar, 80, true, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.entries << " " << c.more << c.loadingMore);
        int asks = 0;
        SidebarCallbacks cb;
        cb.onLoadMoreHistory = [&] { ++asks; };
        const std::unique_ptr<SidebarView> owned(makeSidebarView(c.kind, cb));
        SidebarView& view = *owned;
        SidebarViewModel m;
        m.historyGroups = groupOf(c.entries);
        m.historyHasMore = c.more;
        m.historyLoadingMore = c.loadingMore;
        view.setModel(m);
        view.resize(300, 900);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // A marker queued behind every check the showing scheduled.
        bool settled = false;
        QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { settled = true; }); });
        ASSERT_TRUE(test::spinUntil([&] { return settled; }));
        view.resize(300, 950);  // a taller window asks no second time for the same list
        settled = false;
        QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { settled = true; }); });
        ASSERT_TRUE(test::spinUntil([&] { return settled; }));
        EXPECT_EQ(asks, c.asks);
        if (c.entries > 3) {
            auto* scroll = view.findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            EXPECT_EQ(asks, 1);  // the scroll to the end
        }
    }
}

// A root that walks the keyboard in reading order, as the application's does.
class WalkingRoot : public QWidget {
  protected:
    bool focusNextPrevChild(bool next) override { return moveFocusInReadingOrder(this, next); }
};

// The delete confirmation over a scrolled history: closing it leaves the list where it was, and
// the focus where it came from.
TEST(SidebarViews, ClosingADialogKeepsTheHistoryWhereItWasScrolled) {
    WalkingRoot root;
    auto* column = new QVBoxLayout(&root);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new AppSidebar(SidebarCallbacks{});
    column->addWidget(view);
    SidebarViewModel m;
    SidebarHistoryGroup g{"Previous 30 Days", {}};
    for (int i = 0; i < 80; ++i) g.entries.append({QString::number(i), QStringLiteral("chat %1").arg(i)});
    m.historyGroups = {g};
    view->setModel(m);
    root.resize(300, 900);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    root.activateWindow();
    test::settle();
    QScrollBar* bar = view->findChild<QScrollArea*>()->verticalScrollBar();
    bar->setValue(600);
    QWidget* menu = view->findChild<QWidget*>("history-30")->findChild<QWidget*>("history-menu");
    menu->setFocus();
    ASSERT_TRUE(test::spinUntil([&] { return menu->hasFocus(); }));

    auto* confirm = new QPushButton(QStringLiteral("Delete"));
    ui::ModalRoute* route = ui::ModalRoute::push(view, confirm, {});
    ASSERT_NE(route, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return confirm->hasFocus(); }));
    route->close(true);
    test::settle();
    EXPECT_EQ(bar->value(), 600);
    EXPECT_TRUE(menu->hasFocus());
}

// A model handed to a shown view (a late answer: the history, the coin badge) shows the new
// content at once, not on a later turn of the event loop with a frame of an empty view between.
TEST(SidebarViews, AModelHandedToAShownViewShowsItsContentAtOnce) {
    SidebarViewModel m;
    m.account = {"AL", "Ada Lovelace"};
    m.historyGroups = {{"Today", {{"c1", "Tents"}}}};
    AppSidebar sidebar(SidebarCallbacks{});
    SidebarDrawer drawer(SidebarCallbacks{});
    for (SidebarView* view : std::initializer_list<SidebarView*>{&sidebar, &drawer}) {
        view->setModel(m);
        view->resize(420, 800);
        view->show();
        test::settle();
        m.historyGroups[0].entries.append(SidebarHistoryEntry{"c2", "Stoves"});
        view->setModel(m);
        auto* added = view->findChild<QWidget*>("history-c2");
        ASSERT_TRUE(added) << view->objectName().toStdString();
        EXPECT_TRUE(added->isVisible()) << view->objectName().toStdString();
        int tiles = 0;
        for (auto* b : view->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("tile-") && b->isVisible()) ++tiles;
        EXPECT_GE(tiles, 3) << view->objectName().toStdString();
    }
}

TEST(SidebarViews, TheNewBadgePulsesUnlessAnimationsAreOff) {
    AppSidebar sidebar(SidebarCallbacks{});
    sidebar.setModel({});
    sidebar.resize(260, 700);
    sidebar.show();
    auto* tile = sidebar.findChild<QAbstractButton*>("tile-rovivod_ai");
    ASSERT_TRUE(tile);
    auto* pulse = tile->findChild<SidebarBadgePulse*>();
    ASSERT_TRUE(pulse);
    EXPECT_EQ(sidebar.findChildren<SidebarBadgePulse*>().size(), 1);  // only the "New" badge pulses
    ASSERT_TRUE(test::spinUntil([&] { return pulse->opacity() < 0.8; }));
    EXPECT_GE(pulse->opacity(), 0.5);
    auto& appearance = core::PlatformAppearance::instance();
    appearance.overrideAnimationsDisabled(true);
    EXPECT_FALSE(pulse->running());
    EXPECT_EQ(pulse->opacity(), 1.0);
    appearance.overrideAnimationsDisabled(false);
    EXPECT_TRUE(pulse->running());
    sidebar.hide();
    EXPECT_FALSE(pulse->running());  // a hidden badge costs no frames
}

TEST(SidebarViews, TheDrawerShowsCardsTheExploreGridRecentsAndTheProfileRow) {
    QStringList destinations, opened;
    int accountTaps = 0;
    SidebarCallbacks cb;
    cb.onDestination = [&](const QString& id) { destinations << id; };
    cb.onHistory = [&](const QString& id) { opened << id; };
    cb.onAccountTap = [&] { ++accountTaps; };
    SidebarDrawer drawer(cb);
    SidebarViewModel m;
    m.account = {"AL", "Ada Lovelace"};
    m.historyGroups = {{"Today", {{"c1", "Tents"}, {"c2", "Stoves"}}}};
    m.selectedHistory = "c1";
    drawer.setModel(m);
    drawer.resize(420, 800);
    drawer.show();
    test::settle();
    auto* strip = drawer.findChild<QWidget*>("drawer-card-strip");
    ASSERT_TRUE(strip);
    QStringList quick;
    for (auto* card : strip->findChildren<QAbstractButton*>()) quick << card->objectName();
    EXPECT_EQ(quick, (QStringList{"tile-new_chat", "tile-space", "tile-library"}));
    // The Explore grid: two columns of 56 px cells.
    QSet<int> columns;
    for (const char* id : {"tile-stock", "tile-rovivod_ai", "tile-gpts", "tile-coins", "tile-deals"}) {
        auto* card = drawer.findChild<QAbstractButton*>(id);
        ASSERT_TRUE(card) << id;
        EXPECT_EQ(card->height(), 56);
        columns.insert(card->mapTo(&drawer, QPoint()).x());
    }
    EXPECT_EQ(columns.size(), 2);
    QTest::mouseClick(drawer.findChild<QAbstractButton*>("tile-gpts"), Qt::LeftButton);
    EXPECT_EQ(destinations, QStringList{"gpts"});
    // Recents as cards with their menu; the drawer marks none as selected.
    auto* card = drawer.findChild<QAbstractButton*>("history-c1");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->findChild<ui::TovikActionMenu*>("history-menu"));
    EXPECT_TRUE(drawer.findChild<QAbstractButton*>("history-c2"));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() / 2));
    EXPECT_EQ(opened, QStringList{"c1"});
    // The profile row sits at the bottom over the fading list; the name and Settings open the account.
    auto* profile = drawer.findChild<QWidget*>("drawer-profile");
    ASSERT_TRUE(profile);
    EXPECT_GT(profile->mapTo(&drawer, QPoint()).y(), drawer.height() - 80);
    EXPECT_TRUE(drawer.findChild<QWidget*>("drawer-fade")->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(drawer.findChild<QWidget*>("drawer-settings"), Qt::LeftButton);
    QTest::mouseClick(drawer.findChild<QWidget*>("drawer-profile-name"), Qt::LeftButton);
    EXPECT_EQ(accountTaps, 2);
}

TEST_F(ShellFixture, GuestsSeeThePageAlone) {
    signedIn = false;
    make(900);
    EXPECT_FALSE(shell->navigation()->isVisible());
    EXPECT_EQ(page->geometry().left(), 0);
    shell->togglePanel();
    test::settle();
    EXPECT_EQ(shell->panel(), 0);
}

TEST_F(ShellFixture, TheChromeToggleSwitchesSidebarAndRailOnWideWindows) {
    make(900);
    SidebarShellPage::toggleChrome();
    EXPECT_TRUE(shell->showsRail());
    EXPECT_EQ(shell->navigation()->width(), 56);
    SidebarShellPage::toggleChrome();
    EXPECT_FALSE(shell->showsRail());
    shell->resizeSidebar(200);
    EXPECT_EQ(shell->sidebarWidth(), 340);
}

// The account tile opens its menu: "Settings" pushes the settings, "Sign out" signs out and, once
// the session ended, goes home; a failed sign-out stays where it was.
TEST_F(ShellFixture, TheAccountMenuOffersTheSettingsAndSigningOut) {
    for (const int width : {900, 700}) {
        make(width);
        if (width == 700) SidebarShellPage::toggleChrome();  // the rail's compact tile
        auto* account = shell->navigation()->findChild<ui::TovikActionMenu*>("account");
        ASSERT_NE(account, nullptr);
        EXPECT_EQ(account->accessibleName(), "Demo User");
        QStringList labels;
        for (const auto& item : account->options().items) labels << item.label;
        EXPECT_EQ(labels, (QStringList{"Settings", "Sign out"}));
        account->click();
        ASSERT_NE(account->popup(), nullptr);
        account->popup()->choose(0);
        EXPECT_EQ(navigations.back(), (std::pair<QString, bool>{"/settings-main", true}));
        signOutSucceeds = false;
        account->click();
        account->popup()->choose(1);
        test::settle();
        EXPECT_EQ(signOuts, 1);
        EXPECT_EQ(navigations.back().first, "/settings-main");
        signOutSucceeds = true;
        account->click();
        account->popup()->choose(1);
        test::settle();
        EXPECT_EQ(signOuts, 2);
        EXPECT_EQ(navigations.back(), (std::pair<QString, bool>{"/home", false}));
        if (width == 700) SidebarShellPage::setChromeCollapsed(false);
        delete shell;
        shell = nullptr;
        page = new QLabel("page");
        navigations.clear();
        signOuts = 0;
    }
}

// At 700 px the page beside the sidebar is narrower than a wide page, and home offers its menu
// button, which turns the sidebar into the rail; a wider window brings the sidebar back, and the
// rail's own button does at any width.
TEST_F(ShellFixture, ARailChosenForRoomGivesWayToTheSidebarOnceTheWindowIsWideEnough) {
    make(700);
    SidebarShellPage::toggleChrome();
    ASSERT_TRUE(shell->showsRail());
    const auto widen = [&](int width) {
        window.resize(width, 600);
        shell->setGeometry(0, 0, width, 600);
        QCoreApplication::processEvents();
    };
    widen(860);  // 580 beside the sidebar: still the rail
    EXPECT_TRUE(shell->showsRail());
    widen(1400);
    EXPECT_FALSE(shell->showsRail());
    EXPECT_EQ(shell->navigation()->kind(), SidebarViewKind::sidebar);
    EXPECT_FALSE(SidebarShellPage::chromeCollapsed());

    SidebarShellPage::toggleChrome();  // chosen with room to spare: it stays
    widen(1600);
    ASSERT_TRUE(shell->showsRail());
    auto* expand = shell->navigation()->findChild<QAbstractButton*>("rail-expand");
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->toolTip(), "Open sidebar");
    expand->click();
    EXPECT_FALSE(shell->showsRail());
    EXPECT_FALSE(SidebarShellPage::chromeCollapsed());
}

}  // namespace
}  // namespace tovik::sidebar

// For people to look at: the shell wide and compact (drawer open), and the menus, under
// <build>/screenshots/.
#include "sidebar/ui/desktop/desktop_window.h"

#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tovik::sidebar {
namespace {

QString shotPath(const QString& name) {
    const QString dir =
        qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

TEST_F(ShellFixture, ScreenshotsOfTheShellAndTheMenus) {
    make(900);
    shell->setInput(SidebarShellInput{
        .account = {"DU", "Demo User"},
        .historyGroups = {{"Today", {{"c1", "Best tents for a rainy week"}, {"c2", "Sourdough starter"}}},
                          {"Yesterday", {{"c3", "Trip to Lisbon"}}}},
        .coinsBadge = QString("1,200"),
        .onViewAllHistory = [] {},
        .signedIn = [] { return true; },
        .location = [] { return QString("/home"); },
        .navigate = [](const QString&, bool) {}});
    test::settle();
    EXPECT_TRUE(window.grab().save(shotPath("shell-wide-900.png")));
    window.resize(599, 600);
    shell->setGeometry(0, 0, 599, 600);
    shell->togglePanel();
    ASSERT_TRUE(test::spinUntil([&] { return shell->panel() == 1.0; }));
    EXPECT_TRUE(window.grab().save(shotPath("shell-compact-599-drawer.png")));

    QMainWindow main;
    installAppPlatformMenuBar(&main);
    main.show();
    for (QAction* a : main.menuBar()->actions()) {
        QMenu* m = a->menu();
        m->popup(QPoint(0, 0));
        test::settle();
        EXPECT_TRUE(m->grab().save(shotPath("menu-" + a->text().toLower() + ".png")));
        m->close();
    }
    const QStringList titles = [&] {
        QStringList t;
        for (QAction* a : main.menuBar()->actions()) t << a->text();
        return t;
    }();
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "Help"}));
    QStringList fileItems;
    for (QAction* a : main.menuBar()->actions().front()->menu()->actions())
        if (!a->isSeparator()) fileItems << a->text() + "=" + a->shortcut().toString();
    EXPECT_EQ(fileItems, (QStringList{"New Chat=Ctrl+N", "Research Workspace=Ctrl+Shift+R", "Quit=Ctrl+Q"}));
}

}  // namespace
}  // namespace tovik::sidebar
