/*
 * Exercises the app bar, its action menu and the empty, error and offline widgets, mostly by
 * building them in a themed window and reading back the parts and sizes they expose. An optional
 * part that should not show is expected to come back as a null pointer. Where a result arrives
 * through the event loop, the test settles or spins before it checks. The router and the service
 * locator are reached through global access and outlive a window, so tests that depend on their
 * state reset them first.
 */
#include "core/connectivity/internet_connection_service.h"
#include "core/network/deferred.h"
#include "core/routes/app_router.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_action_menu.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/components/app_bar/tovik_page_heading.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/buttons/tovik_toolbar_button.h"
#include "ui_kit/components/states/glowing_badge.h"
#include "ui_kit/components/states/no_internet_widget.h"
#include "ui_kit/components/states/tovik_empty_widget.h"
#include "ui_kit/components/states/tovik_error_widget.h"
#include "ui_kit/src/theme/app_theme.h"
#include "ui_kit/src/widgets/box_layouts.h"
#include "ui_kit/src/widgets/material_icons.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "ui_kit/tests/themed_window.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace tovik;
using namespace tovik::ui;

namespace app_bar_states_test {

using Window = test_support::ThemedWindow;

TEST(TovikAppBar, PreferredHeights) {
    using O = TovikAppBar::Options;
    // The macOS title bar adds 36 to the standard bar (56 to 92) but 20 to the tall one (72 to 92,
    // 124 to 144). The inset is what makes the header tall: a description without it keeps 56, and
    // a description of spaces counts as none, giving 72 instead of 124.
    const struct {
        O options;
        double height;
    } cases[] = {
        {O{.title = "T"}, 56},
        {O{.title = "T", .macOsTitleBar = true}, 92},
        {O{.title = "T", .description = "   ", .horizontalInset = 24}, 72},
        {O{.title = "T", .description = "   ", .horizontalInset = 24, .macOsTitleBar = true}, 92},
        {O{.title = "T", .description = "About", .horizontalInset = 24}, 124},
        {O{.title = "T", .description = "About", .horizontalInset = 24, .macOsTitleBar = true}, 144},
        {O{.title = "T", .description = "About"}, 56},
    };
    for (const auto& c : cases) EXPECT_EQ(TovikAppBar::preferredHeightFor(c.options), c.height);
}

TEST(TovikAppBar, DescriptionOnlyInTheTallHeader) {
    Window w;
    auto* standard = w.add(new TovikAppBar({.title = "Wallet", .description = "Your coins"}));
    // Without the inset the bar is a standard one, and the description is left out rather than
    // squeezed in.
    EXPECT_EQ(standard->heading()->subtitleText(), nullptr);
    auto* tall =
        w.add(new TovikAppBar({.title = "Wallet", .description = "  Your coins  ", .horizontalInset = 24}));
    ASSERT_NE(tall->heading()->subtitleText(), nullptr);
    EXPECT_EQ(tall->heading()->subtitleText()->text(), "Your coins");
    // Compared with the theme's own style, so a change of the type scale does not break the test.
    EXPECT_EQ(*tall->heading()->titleText()->style().fontSize, *AppTheme::textStylesOf(tall).text24.fontSize);
    EXPECT_EQ(tall->height(), 124);
}

TEST(TovikAppBar, ImpliedBackOnlyWhenTheRouteCanPop) {
    core::AppRouter::reset();
    auto builder = [](const RouteState&) { return new QWidget; };
    core::AppRouter::initialize(
        {GoRoute{.path = "/home", .builder = builder}, GoRoute{.path = "/b", .builder = builder}});
    Window w;
    auto* first = w.add(new TovikAppBar({.title = "Home"}));
    // Nothing has been pushed yet, so there is no route to go back to.
    EXPECT_EQ(first->shownLeading(), nullptr);
    // The router comes in as a parameter, not a capture: the temporary lambda is gone after this
    // statement while its coroutine may still be suspended, and a parameter is kept in the
    // coroutine's own frame.
    [](Router* r) -> QCoro::Task<void> { co_await r->push("/b"); }(core::AppRouter::router());
    // The push has to take effect before the next bar is built, as that bar is expected to find a
    // route it can pop.
    test::settle();
    auto* pushed = w.add(new TovikAppBar({.title = "B"}));
    EXPECT_NE(qobject_cast<TovikBackButton*>(pushed->shownLeading()), nullptr);
    // Built on the same route as the bar before, so only the flag can explain the missing button.
    auto* noImply = w.add(new TovikAppBar({.title = "B", .automaticallyImplyLeading = false}));
    EXPECT_EQ(noImply->shownLeading(), nullptr);
    core::AppRouter::reset();
}

TEST(TovikAppBar, CompactWindowsTurnBackAndIconButtonsRound) {
    // The two widths sit on either side of the limit: 599 is compact, 600 is not.
    for (int width : {599, 600}) {
        Window w(width);
        int refreshes = 0;
        auto* back = new TovikBackButton([] {});
        auto* refresh = new TovikToolbarButton(
            TovikIcon::material(MaterialIcons::refreshRounded), [&] { ++refreshes; }, "Refresh");
        auto* other = new QWidget;
        auto* bar = w.add(new TovikAppBar({.title = "Page", .actions = {refresh, other}, .leading = back}));
        const bool compact = width < 600;
        EXPECT_EQ(qobject_cast<TovikRoundIconButton*>(bar->shownLeading()) != nullptr, compact) << width;
        // Compares pointers: a wide bar hands back the very button it was given, a compact one
        // puts another widget in its place.
        EXPECT_EQ(bar->shownActions()[0] != refresh, compact) << width;
        EXPECT_EQ(bar->shownActions()[1], other);  // anything else stays as it is
        if (compact) {
            // The round button is looked for inside the replacement, which need not be that button
            // itself.
            auto* round = bar->shownActions()[0]->findChild<TovikRoundIconButton*>();
            ASSERT_NE(round, nullptr);
            EXPECT_EQ(round->toolTip(), "Refresh");
            // The replacement has to carry over both the tooltip and the callback of the button it
            // stands for.
            round->click();
            EXPECT_EQ(refreshes, 1);
        }
    }
}

TEST(TovikActionMenu, TriggerSizesRowsAndChoice) {
    Window w;
    // 28 and 29 lie on either side of the step at which the icon grows from 16 to 18.
    auto* small = w.add(new TovikActionMenu({.buttonSize = 28}));
    auto* large = w.add(new TovikActionMenu({.buttonSize = 29}));
    EXPECT_EQ(small->resolvedIconSize(), 16);
    EXPECT_EQ(large->resolvedIconSize(), 18);

    // An empty subtitle counts as none, so this row is expected at 42 and not at the 52 of a row
    // with two lines.
    TovikActionMenuItem share{.value = 1, .label = "Share", .subtitle = ""};
    TovikActionMenuItem edit{.value = 2, .label = "Edit", .subtitle = "Rename it", .dividerAfter = true};
    TovikActionMenuItem del{.value = 3, .label = "Delete", .destructive = true};
    EXPECT_EQ(share.rowHeight(), 42);
    // The height leaves out the divider that follows this row; the popup adds it between the rows.
    EXPECT_EQ(edit.rowHeight(), 52);
    QVariant chosen;
    auto* menu = w.add(new TovikActionMenu({.items = {share, edit, del},
                                            .onSelected = [&](const QVariant& v) { chosen = v; },
                                            .tooltip = "Actions"}));
    menu->click();
    ASSERT_NE(menu->popup(), nullptr);
    auto* popup = menu->popup();
    EXPECT_EQ(popup->rowRect(1).height(), 52);
    // These are floating-point rects, whose bottom is the real edge, so the 1 is the divider's
    // thickness and not the usual QRect correction.
    EXPECT_EQ(popup->rowRect(2).top(), popup->rowRect(1).bottom() + 1);  // the divider
    EXPECT_GE(popup->sizeHint().width() - 16, 155);
    // Sends a release with no press before it: the release alone has to choose the row.
    QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->rowRect(2).center().toPoint());
    EXPECT_EQ(chosen, QVariant(3));
    // The popup may close through the event loop, so the test waits until it is gone before
    // opening the menu again.
    ASSERT_TRUE(test::spinUntil([&] { return menu->popup() == nullptr; }));

    // Cleared first, or the 3 chosen above would make the last check fail.
    chosen = {};
    menu->click();
    QTest::keyClick(menu->popup(), Qt::Key_Escape);  // dismissing chooses nothing
    test::settle();
    EXPECT_FALSE(chosen.isValid());
}

TEST(TovikActionMenu, OpensInsideTheWindowAtItsRightEdge) {
    // A trigger at the window's right edge (an answer's "..."): the menu ends at the trigger's
    // right edge instead of running past the window.
    Window w(420, 300);
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    // Together with the stretch, this puts the trigger 4 short of the bar's right edge, too near
    // for a menu to open to the right.
    row->setContentsMargins(0, 0, 4, 0);
    row->addStretch(1);
    TovikActionMenuItem share{.value = 1, .label = "Share"};
    TovikActionMenuItem del{.value = 2, .label = "Delete", .destructive = true};
    auto* menu = new TovikActionMenu({.items = {share, del}, .tooltip = "More"});
    row->addWidget(menu);
    w.add(bar);
    menu->click();
    ASSERT_NE(menu->popup(), nullptr);
    // A popup's frameGeometry is in screen coordinates, so the window's rect is mapped to the same
    // space before the two are compared.
    const QRect window(w.root.mapToGlobal(QPoint(0, 0)), w.root.size());
    const QRect popup = menu->popup()->frameGeometry();
    EXPECT_TRUE(window.contains(popup))
        << "window " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
        << ", menu " << popup.x() << "," << popup.y() << " " << popup.width() << "x" << popup.height();
    // QRect::right() is the last pixel inside, one less than the edge: a rect at 200 with width
    // 100 gives 299, and its edge is 300.
    EXPECT_EQ(popup.right() + 1, menu->mapToGlobal(QPoint(menu->width(), 0)).x());
    // Closes the menu while its trigger and window still exist.
    QTest::keyClick(menu->popup(), Qt::Key_Escape);
    test::settle();
}

TEST(TovikEmptyWidget, PartsShowOnlyWhenGiven) {
    Window w;
    // The empty message counts as not given, so no text widget is made for it.
    auto* bare = w.add(new TovikEmptyWidget({.title = "No spaces", .message = "", .actionLabel = "Create"}));
    EXPECT_EQ(bare->messageText(), nullptr);
    EXPECT_EQ(bare->actionButton(), nullptr);  // a label without an action
    EXPECT_NE(bare->iconCircle(), nullptr);
    auto* illustration = new QWidget;
    auto* full = w.add(new TovikEmptyWidget({.title = "No spaces",
                                             .message = "Create one",
                                             .illustration = illustration,
                                             .actionLabel = "Create",
                                             .action = [] {}}));
    // An illustration takes the place of the icon circle.
    EXPECT_EQ(full->iconCircle(), nullptr);
    EXPECT_NE(full->messageText(), nullptr);
    EXPECT_NE(full->actionButton(), nullptr);
}

TEST(TovikEmptyWidget, SliverFillsWhatAShortListLeaves) {
    // Two rows of 40 take 80 and leave most of the 600 free; forty rows take 1600 and overflow it.
    for (int rows : {2, 40}) {
        auto* area = new QScrollArea;
        auto* content = new QWidget;
        auto* column = ui::vbox(content, 0);
        for (int i = 0; i < rows; ++i) {
            auto* row = new QWidget;
            row->setFixedHeight(40);
            column->addWidget(row);
        }
        auto* empty = new TovikEmptyWidget({.title = "Nothing more"});
        auto* sliver = TovikEmptyWidget::toSliver(empty);
        column->addWidget(sliver);
        area->setWidget(content);
        // Lets the content grow to the viewport's height; without it a short list would leave no
        // spare room to fill.
        area->setWidgetResizable(true);
        AppTheme root(area);
        root.resize(400, 600);
        root.show();
        test::settle();
        if (rows == 2) {
            // The 80 is the two rows. The height is read from the viewport, as a scroll area's
            // frame can take some of the 600.
            EXPECT_EQ(sliver->height(), area->viewport()->height() - 80);
            // A tolerance of 2 allows for halves lost in integer geometry.
            EXPECT_NEAR(empty->geometry().center().y(), sliver->height() / 2, 2);
        } else {
            // With no room to spare, the height may lie anywhere between the minimum and the
            // preferred one.
            EXPECT_LE(sliver->height(), sliver->sizeHint().height());  // its own height, nothing more
            EXPECT_GE(sliver->height(), sliver->minimumSizeHint().height());
        }
    }
}

TEST(TovikErrorWidget, DefaultsAndButtons) {
    Window w;
    int retries = 0, cancels = 0;
    auto* plain = w.add(new TovikErrorWidget({.retry = [&] { ++retries; }}));
    EXPECT_EQ(plain->headline()->text(), "Unable to Load");
    EXPECT_EQ(plain->titleText(), nullptr);
    EXPECT_EQ(plain->messageText(), nullptr);
    EXPECT_EQ(plain->secondaryButton(), nullptr);
    static_cast<QAbstractButton*>(plain->retryButton())->click();
    EXPECT_EQ(retries, 1);
    // The second button appears because an action is given; with no label for it, the text falls
    // back to "Cancel".
    auto* two = w.add(new TovikErrorWidget({.title = "Oops", .secondaryAction = [&] { ++cancels; }}));
    ASSERT_NE(two->secondaryButton(), nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(two->secondaryButton())->text(), "Cancel");
    static_cast<QAbstractButton*>(two->secondaryButton())->click();
    EXPECT_EQ(cancels, 1);
    auto* inert = w.add(new TovikErrorWidget({}));
    // No expectation follows, as the click only has to return.
    static_cast<QAbstractButton*>(inert->retryButton())->click();  // no action: nothing happens

    // The page variant, too, shows no second button unless it is given an action.
    auto* page = w.add(new TovikPageError({.title = "Failed to load workspace"}));
    EXPECT_EQ(page->errorWidget()->secondaryButton(), nullptr);
}

// The error centred in a page's place, its message wrapping onto two lines: it shows whole, with
// room to spare around it, and does not scroll.
TEST(TovikErrorWidget, CentredWithAWrappingMessageShowsWholeWithoutScrolling) {
    // The narrower size leaves less room for the message, so both the wrapping and the fit are
    // tried at two widths.
    for (const QSize size : {QSize(1000, 700), QSize(520, 600)}) {
        SCOPED_TRACE(size.width());
        test_support::ThemedWindow w(size.width(), size.height());
        QWidget* holder = w.add(TovikErrorWidget::centred({.title = "Something went wrong",
                                                           .message = "The service is down for maintenance.",
                                                           .retry = [] {}},
                                                          QStringLiteral("coins-error")));
        // The name passed to centred() must end up on the error widget itself, not on the holder
        // around it.
        auto* error = holder->findChild<TovikErrorWidget*>(QStringLiteral("coins-error"));
        ASSERT_NE(error, nullptr);
        auto* area = error->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "a scroll bar beside a short error";
        QWidget* retry = error->retryButton();
        // The button lies nested in the scrolled content, so its rect is mapped into the viewport
        // first; contains() then fails if even one row of pixels is cut.
        const QRect shown(retry->mapTo(area->viewport(), QPoint()), retry->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << "the retry button is cut";
    }
}

// A connectivity service whose restorations the test sends.
struct FakeConnectivity : core::InternetConnectionService {
    StreamController<core::Restored> restored = StreamController<core::Restored>::broadcast();
    // The service reports a connection throughout, so the only event a test sends through it is
    // what it adds to `restored`.
    bool isConnected() const override { return true; }
    Stream<bool> status() const override { return Stream<bool>(); }
    Stream<core::Restored> onInternetRestored() const override { return restored.stream(); }
    QCoro::Task<bool> checkConnection() override { co_return true; }
};

TEST(NoInternetWidget, OneRetryAtATimeFromTheButtonOrTheConnection) {
    locator().reset();
    auto connectivity = std::make_shared<FakeConnectivity>();
    // Registered before the widget is built, so that the widget can find the service and listen to
    // it.
    locator().registerSingleton<core::InternetConnectionService>(connectivity);
    int runs = 0;
    // Each retry puts a new gate here and waits on it, so the test decides when that retry ends
    // and can look at the widget in between.
    std::optional<core::Deferred<bool>> gate;
    Window w;
    auto* offline = w.add(new NoInternetWidget({.message = "Connect to Wi-Fi or mobile data.",
                                                .retry = [&]() -> QCoro::Task<void> {
                                                    // Counted before the wait, so `runs` tells how many
                                                    // retries have started, not how many have finished.
                                                    ++runs;
                                                    gate = core::Deferred<bool>();
                                                    co_await *gate;
                                                },
                                                .offlineBadge = true}));
    offline->retryButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return runs == 1; }));
    EXPECT_TRUE(offline->isRetrying());
    EXPECT_EQ(static_cast<QAbstractButton*>(offline->retryButton())->text(), "Connecting...");
    EXPECT_FALSE(offline->retryButton()->isEnabled());
    // click() does nothing on a disabled button.
    offline->retryButton()->click();  // disabled
    connectivity->restored.add({});   // a reconnection during the retry starts nothing
    // Gives an unwanted second retry the chance to start before the count is checked.
    test::settle();
    EXPECT_EQ(runs, 1);
    // Ends the first retry; only then may the label return to "Retry" and a reconnection start
    // another.
    gate->resolve(true);
    ASSERT_TRUE(test::spinUntil([&] { return !offline->isRetrying(); }));
    EXPECT_EQ(static_cast<QAbstractButton*>(offline->retryButton())->text(), "Retry");

    connectivity->restored.add({});  // a reconnection retries by itself
    ASSERT_TRUE(test::spinUntil([&] { return runs == 2; }));
    delete offline;  // removed while its retry runs: nothing happens after it ends
    // The gate belongs to the test, so it can still be resolved after the widget is deleted.
    gate->resolve(true);
    connectivity->restored.add({});
    test::settle();
    // Still 2: the reconnection sent after the deletion must not start a third run.
    EXPECT_EQ(runs, 2);
    locator().reset();
}

TEST(NoInternetWidget, AFailingRetryLeavesItIdle) {
    // Leaves no connectivity service registered, so the widget also has to work without one.
    locator().reset();
    Window w;
    auto* offline = w.add(new NoInternetWidget({.retry = []() -> QCoro::Task<void> {
        throw std::runtime_error("still offline");
        // Not reached, but it makes the lambda a coroutine: the exception then travels in the task
        // and comes out where it is awaited, not at the call.
        co_return;
    }}));
    // Runs the retry directly instead of through a click, so the exception can be caught here;
    // handleRetry passes it on to its caller.
    EXPECT_THROW(test::runSync(offline->handleRetry()), std::runtime_error);
    // The busy state has to be cleared on the failing path as well, or the button would stay
    // disabled and no further retry could be made with it.
    EXPECT_FALSE(offline->isRetrying());
    EXPECT_TRUE(offline->retryButton()->isEnabled());
}

}  // namespace app_bar_states_test
