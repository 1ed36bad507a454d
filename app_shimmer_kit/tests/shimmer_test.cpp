/*
 * Checks the shimmer through real widgets and through a bare cubit: when the shared sweep runs,
 * rewinds, freezes and resumes, how text follows the platform's animation setting, and the default
 * colours, gradient geometry and box sizing. Registration happens inside show, hide and delete, so
 * those results are checked at once, while movement of the value needs spinUntil() to let the
 * animation run.
 */
#include "app_shimmer_kit/shimmer_widgets.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_scope.h"
#include "testing/helpers/event_loop.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

#include <QVBoxLayout>

using namespace tovik;
using namespace tovik::shimmer;

TEST(ShimmerTest, OneSweepRunsExactlyWhilePlaceholdersAreShown) {
    QWidget root;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // Declared after root, so it is destroyed first and leaves root's children; in the other order
    // root would delete an object on the stack.
    ShimmerProvider provider(column, &root);
    ShimmerCubit& cubit = provider.cubit();
    EXPECT_TRUE(cubit.state().isInitialized);
    EXPECT_FALSE(cubit.state().isAnimating);
    EXPECT_EQ(cubit.slidePercent(), -0.5);

    auto* first = new AppShimmer({.width = 40, .height = 10});
    auto* second = new AppShimmer({.width = 40, .height = 10});
    layout->addWidget(first);
    layout->addWidget(second);
    root.show();
    EXPECT_EQ(cubit.state(), (ShimmerState{true, 2, true}));
    // From -0.5 to -0.4 is 0.1 of a range of 2, so about 50 ms of a 1000 ms pass.
    ASSERT_TRUE(test::spinUntil([&] { return cubit.slidePercent() > -0.4; }));

    delete first;
    EXPECT_EQ(cubit.state().activeShimmerCount, 1);
    EXPECT_TRUE(cubit.controller()->isTicking());
    second->hide();  // hidden placeholders stop the sweep too
    EXPECT_EQ(cubit.state(), (ShimmerState{true, 0, false}));
    EXPECT_FALSE(cubit.controller()->isTicking());
    EXPECT_EQ(cubit.slidePercent(), -0.5);
    // One call too many: the count stays at 0 instead of going negative.
    cubit.unregisterShimmer();
    EXPECT_EQ(cubit.state().activeShimmerCount, 0);
}

// A provider made without a child holds its placeholders as plain children: they unregister
// while the provider, and so its cubit, still exist (~QWidget would delete them after it).
TEST(ShimmerTest, PlaceholdersHeldAsPlainChildrenGoWhileTheirProviderStands) {
    QWidget root;
    auto* provider = new ShimmerProvider(nullptr, &root);
    auto* layout = new QVBoxLayout(provider);
    auto* box = new AppShimmer({.width = 40, .height = 10});
    layout->addWidget(box);
    root.show();
    ASSERT_EQ(provider->cubit().state().activeShimmerCount, 1);
    // qobject_cast goes by the object's current type, which drops back to QWidget once
    // ~ShimmerProvider has finished, so a box deleted that late would see null.
    QObject* asObject = provider;
    bool wentWithTheProvider = false;
    QObject::connect(box, &QObject::destroyed,
                     [&] { wentWithTheProvider = qobject_cast<ShimmerProvider*>(asObject) != nullptr; });
    delete provider;
    EXPECT_TRUE(wentWithTheProvider);
}

TEST(ShimmerTest, BackgroundFreezesTheBandAndResumeContinues) {
    ShimmerCubit cubit;
    EXPECT_EQ(cubit.slidePercent(), -0.5);  // no controller yet
    // Only the count goes up; initializeController() then finds it at 1 and starts the sweep.
    cubit.registerShimmer();                // before the controller exists
    QObject provider;
    cubit.initializeController(&provider);
    EXPECT_TRUE(cubit.state().isAnimating);
    ASSERT_TRUE(test::spinUntil([&] { return cubit.slidePercent() > -0.3; }));
    cubit.didChangeAppLifecycleState(ShimmerCubit::Lifecycle::inactive);
    const double frozen = cubit.slidePercent();
    EXPECT_FALSE(cubit.state().isAnimating);
    test::settle();
    EXPECT_EQ(cubit.slidePercent(), frozen);
    cubit.didChangeAppLifecycleState(ShimmerCubit::Lifecycle::resumed);
    EXPECT_TRUE(cubit.state().isAnimating);
    ASSERT_TRUE(test::spinUntil([&] { return cubit.slidePercent() != frozen; }));
    cubit.close();
}

TEST(ShimmerTest, TextRegistersOnlyWhileAnimationsAreAllowed) {
    QWidget root;
    auto* holder = new QWidget;
    ShimmerProvider provider(holder, &root);
    auto* text =
        new AppShimmerText({.text = "Thinking", .baseColor = Qt::gray, .highlightColor = Qt::white}, holder);
    // Set before the show, so that the show event finds animations disabled and does not register.
    core::PlatformAppearance::instance().overrideAnimationsDisabled(true);
    root.show();
    EXPECT_FALSE(text->isRegistered());
    EXPECT_EQ(provider.cubit().state().activeShimmerCount, 0);
    core::PlatformAppearance::instance().overrideAnimationsDisabled(false);
    // There is no new show event here: the setting's change signal alone makes the visible text
    // register.
    EXPECT_TRUE(text->isRegistered());
    EXPECT_EQ(provider.cubit().state().activeShimmerCount, 1);
}

TEST(ShimmerTest, LightDefaultsAndTheTiltedGradient) {
    AppShimmer box({.width = 10, .height = 10});
    const ShimmerColors c = box.colors();
    EXPECT_EQ(c.base, QColor(0xD4, 0xD4, 0xD4));
    // rgb() leaves the alpha out, so the translucency is checked separately, with a tolerance for
    // rounding.
    EXPECT_EQ(c.highlight.rgb(), QColor(0x67, 0x67, 0x67).rgb());
    EXPECT_NEAR(c.highlight.alphaF(), 0.35, 0.01);
    EXPECT_EQ(c.background, QColor(Qt::white));
    EXPECT_EQ(box.options().radius, 4);
    // The centre stays put at slide 0; at slide 1 it moves one width along the tilted axis.
    const QRectF r(0, 0, 100, 20);
    EXPECT_EQ(SlidingGradientTransform{0}.transform(r).map(r.center()), r.center());
    // Sliding before tilting sends the centre to about (140.6, 52.3); the opposite order would
    // move it straight right to (150, 10).
    const QPointF moved = SlidingGradientTransform{1}.transform(r).map(r.center());
    EXPECT_NEAR(moved.x() - 50, 100 * std::cos(0.4363323129985824), 1e-6);
    EXPECT_NEAR(moved.y() - 10, 100 * std::sin(0.4363323129985824), 1e-6);
}

namespace tovik::shimmer {
namespace {

// A box with only a height is a bar as wide as its row; one with both keeps both.
TEST(ShimmerTest, AZeroDimensionIsLeftToTheLayout) {
    QWidget row;
    auto* l = new QHBoxLayout(&row);
    l->setContentsMargins(0, 0, 0, 0);
    auto* bar = new AppShimmer({.width = 0, .height = 14, .radius = 6});
    auto* dot = new AppShimmer({.width = 20, .height = 20, .radius = 10});
    l->addWidget(bar);
    l->addWidget(dot);
    row.resize(320, 40);
    // Lays the row out at once, as it is never shown.
    l->activate();
    EXPECT_EQ(bar->height(), 14);
    // 320 less the dot's 20 leaves 300, and the bound allows up to 20 of spacing between the two.
    EXPECT_GE(bar->width(), 280);
    EXPECT_EQ(dot->size(), QSize(20, 20));
    // The fixed height clamps the requested 30 to 14, while the free width takes the 200.
    bar->setGeometry(0, 0, 200, 30);
    EXPECT_EQ(bar->size(), QSize(200, 14));
}

}  // namespace
}  // namespace tovik::shimmer
