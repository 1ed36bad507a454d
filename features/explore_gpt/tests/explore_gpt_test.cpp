// The Explore page: the catalogue by the server's switches (kept in step while open), the cards,
// the drive dialog's section choice and the two layouts; screenshots wide and compact.
#include "core/config/general_cubit.h"
#include "features/explore_gpt/presentation/explore_gpt_cubit.h"
#include "features/explore_gpt/views/explore_gpt_page.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_app_bar.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>

namespace tovik::explore_gpt {
namespace {

// Reduces tools to their ids so that one comparison checks both which tools are shown and their
// order.
QStringList ids(const QList<GptToolItem>& tools) {
    QStringList out;
    for (const auto& t : tools) out << t.id;
    return out;
}

TEST(ExploreGpt, FollowsTheSwitchesInCatalogueOrder) {
    auto general = std::make_shared<core::GeneralCubit>();
    // The cubit is filled on construction, so the full list can be checked before the event loop
    // has run.
    ExploreGptCubit cubit(general);
    EXPECT_EQ(ids(cubit.state().tools),
              (QStringList{"gpt_drive", "design_gpt", "style_gpt", "face_gpt", "improve_imagine_gpt",
                           "imagine_gpt", "astrology_gpt", "stock_prices", "dr_gpt", "music_gpt"}));
    general->setGptVisibility(general->state().gptVisibility.with(core::GptSwitch::gptDoctor, false));
    // The switch reaches the cubit through the event loop, so the test waits for ten tools to
    // become nine. A wait that runs out is not reported here; the check on the next line then
    // fails.
    test::spinUntil([&] { return cubit.state().tools.size() == 9; });
    EXPECT_FALSE(ids(cubit.state().tools).contains("dr_gpt"));
    int changes = 0;
    // Counting starts after the first change has arrived, so a rise can only come from what
    // follows.
    auto sub = cubit.stream().listen([&](const ExploreGptState&) { ++changes; });
    general->setEnableLocalNotifications(!general->state().enableLocalNotifications);  // switches unchanged
    test::settle();
    EXPECT_EQ(changes, 0);
    general->setGptVisibility(general->state().gptVisibility.with(core::GptSwitch::gptDoctor, true));
    test::spinUntil([&] { return cubit.state().tools.size() == 10; });
    // The restored tool returns to position 8, its place in the catalogue, rather than to the end
    // of the list.
    EXPECT_EQ(ids(cubit.state().tools)[8], "dr_gpt");
    sub.cancel();
    // The cubit is closed before the general cubit whose changes it follows.
    test::runSync(cubit.close());
    test::runSync(general->close());
}

TEST(ExploreGpt, PageCardsTapsAndTheDriveSection) {
    auto general = std::make_shared<core::GeneralCubit>();
    QList<std::pair<QString, std::any>> pushed;
    // The recording callback stands in for the router, so each location and its extra can be read
    // back. The page has no parent and is deleted by hand below.
    auto* page =
        new ExploreGptPage(std::make_shared<ExploreGptCubit>(general), [&](const QString& l, std::any e) {
            pushed.append({l, e});
        });
    page->resize(1100, 800);
    page->show();
    test::settle();
    ASSERT_EQ(page->cards().size(), 10);
    // Entry 8 is not the drive, so it is pushed at once with no dialog between.
    page->openTool(GptToolItem::catalog()[8]);
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0].first, "/doctor-gpt");
    // Called directly, as the dialog's callback would do, to check the pushed location without
    // opening the dialog.
    page->chooseDriveSection(2, "shared_with_me");
    EXPECT_EQ(pushed[1].first, "/gpt-drive?tab=2&category=shared_with_me");
    // The cast names the exact type: it throws if the page passes its extra as anything but a
    // QVariantMap.
    const auto extra = std::any_cast<QVariantMap>(pushed[1].second);
    EXPECT_EQ(extra.value("initialIndex").toInt(), 2);
    EXPECT_EQ(extra.value("category").toString(), "shared_with_me");
    EXPECT_EQ(gptDriveSections()[2].label, "Shared\nwith me");

    const QString dir =
        qEnvironmentVariable("TOVIK_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(page->grab().save(dir + QStringLiteral("/explore-wide.png")));
    // 599 is the widest compact width, one pixel below the limit of 600.
    page->resize(599, 820);
    test::settle();
    EXPECT_TRUE(page->isCompact());
    EXPECT_TRUE(page->grab().save(dir + QStringLiteral("/explore-compact.png")));
    delete page;
    test::runSync(general->close());
}

TEST(ExploreGpt, TheAppBarFollowsTheLayoutAndTheDriveDialogGrowsIn) {
    auto general = std::make_shared<core::GeneralCubit>();
    auto* page = new ExploreGptPage(std::make_shared<ExploreGptCubit>(general), [](const QString&, std::any) {});
    page->resize(1100, 800);
    page->show();
    test::settle();
    auto* wide = page->findChild<ui::TovikAppBar*>("explore-app-bar");
    auto* compact = page->findChild<ui::TovikAppBar*>("explore-app-bar-compact");
    // Both bars exist at every width and just their visibility changes, so the pointers found here
    // stay valid after the resize.
    ASSERT_TRUE(wide && compact);
    EXPECT_TRUE(wide->isVisible() && wide->hasDescription());
    EXPECT_FALSE(compact->isVisible());
    page->resize(599, 820);
    test::settle();
    EXPECT_TRUE(compact->isVisible());
    EXPECT_FALSE(wide->isVisible());

    page->openTool(GptToolItem::catalog()[0]);
    // The dialog is already in the window when openTool returns, so its first frame can be
    // measured before the event loop runs.
    auto* route = page->window()->findChild<ui::ModalRoute*>();
    ASSERT_TRUE(route);
    // The dialog starts at a scale of 0.94; the limit of 0.96 leaves room for a first small step
    // of the animation.
    EXPECT_LT(route->contentScale(), 0.96);
    EXPECT_LT(route->contentOpacity(), 0.2);
    ASSERT_TRUE(test::spinUntil([&] { return route->contentScale() == 1.0; }));
    EXPECT_EQ(route->contentOpacity(), 1.0);
    EXPECT_EQ(route->content()->graphicsEffect(), nullptr);  // standing, it draws directly
    route->close();
    delete page;
    test::runSync(general->close());
}

}  // namespace
}  // namespace tovik::explore_gpt
