// The wide settings' General page as a person meets it, in the whole application against the
// stand-in: at the narrowest two-pane width and up, the four theme cards share the page's width
// (each card had held 120 pixels, which pushed the account card and "Sign out" behind a sideways
// scroll bar) and still show their titles whole, in two rows of two where one row would leave each
// a sliver (in a 600-pixel window they were 55 pixels wide: "Sy..." and "Li...").
#include "core/routes/app_router.h"
#include "features/routes/tests/boot_fixture.h"
#include "core/theme/theme_cubit.h"
#include "core/user/user_provider.h"
#include "ui_kit/public/theme_of.h"
#include "testing/helpers/app_walkthrough.h"
#include "testing/helpers/full_disk.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"

#include <QTest>

#include <QScrollArea>
#include <QScrollBar>

namespace tovik::app {
namespace {

struct SettingsE2e : BootFixture {};

TEST_F(SettingsE2e, TheGeneralPageFitsItsWidthWithEveryThemeTitleWhole) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    core::AppRouter::router()->push("/settings-main");
    ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), "settings-sign-out"); }));
    const std::pair<const char*, const char*> cards[] = {
        {"system", "System"}, {"blue_haze", "Blue Haze"}, {"dark", "Dark"}, {"light", "Light"}};
    // Under 800 only where the window manager does not hold the window's minimum (an X server
    // without one): the two-pane layout goes on down to 600.
    window->setMinimumSize(0, 0);
    for (const int width : {600, 700, 800, 900, 1280}) {
        SCOPED_TRACE(width);
        window->resize(width, 800);
        test::settle();
        QWidget* signOut = test::shownNamed(window.get(), "settings-sign-out");  // the page rebuilds
        ASSERT_NE(signOut, nullptr);
        QScrollArea* scroll = nullptr;
        for (QWidget* w = signOut->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea*>(w);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "a sideways scroll";
        const QRect seen = scroll->viewport()->rect();
        const QRect row(signOut->mapTo(scroll->viewport(), QPoint(0, 0)), signOut->size());
        EXPECT_LE(row.right(), seen.right()) << "Sign out reaches past the page";
        QList<QWidget*> shown;
        for (const auto& [id, title] : cards) {
            QWidget* card = test::shownNamed(window.get(), QStringLiteral("settings-theme-card-") + id);
            ASSERT_NE(card, nullptr) << id;
            EXPECT_EQ(card->property("shownTitle").toString().toStdString(), title);
            const QRect at(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
            EXPECT_TRUE(seen.contains(at)) << id << " outside the page";
            shown.append(card);
        }
        for (QWidget* card : shown) {
            EXPECT_NEAR(card->width(), shown.front()->width(), 1) << "cards of unequal width";
            EXPECT_NEAR(card->height(), shown.front()->height(), 1) << "cards of unequal height";
        }
        test::saveShot(window.get(), QStringLiteral("settings"), QStringLiteral("general-%1").arg(width));
    }
}

// The System card's preview is half the light window and half the dark one, as the setting
// follows either (the dark half's clip had been replaced by the preview's own: all dark).
TEST_F(SettingsE2e, TheSystemCardPreviewsBothThemes) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    core::AppRouter::router()->push("/settings-main");
    QWidget* card = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (card = test::shownNamed(window.get(), "settings-theme-card-system")); }));
    test::settle();
    const QImage shown = card->grab().toImage();
    // The preview: 12 inside the card's box (3 from its sides, 1 from its top), 1.6 times as wide
    // as high; its window's background shows between the text bars and the button, 65 % down.
    const double left = 15, width = card->width() - 30, top = 13, height = width / 1.6;
    const auto lightness = [&](double x) {
        const QPoint at(int(left + x * width), int(top + 0.65 * height));
        return QColor(shown.pixel(at * shown.devicePixelRatio())).lightnessF();
    };
    EXPECT_GT(lightness(0.4), 0.8) << "the light half";
    EXPECT_LT(lightness(0.9), 0.3) << "the dark half";
}

// A theme chosen while the disk is full applies, but the store cannot keep it: the person is told
// that it lasts only until Tovik closes (nothing was said, and the next start showed the old one).
// Once there is room again a choice is kept and says nothing.
TEST_F(SettingsE2e, AThemeTheDiskCannotKeepSaysItLastsOnlyUntilTovikCloses) {
    bootShown({800, 600});
    ASSERT_NO_FATAL_FAILURE(signIn());
    core::AppRouter::router()->push("/settings-main");
    QWidget* card = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (card = test::shownNamed(window.get(), "settings-theme-card-dark")); }));
    test::settle();
    auto theme = locator().get<core::ThemeCubit>();
    const auto notice = [&]() -> ui::TovikSnackBar* {
        ui::TovikSnackBar* bar = ui::TovikSnackBar::current(window.get());
        return bar && !bar->isLeaving() && bar->type() == ui::TovikSnackBarType::error ? bar : nullptr;
    };
    {
        test::FullDisk full(0);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(test::spinUntil([&] { return notice() != nullptr; })) << "nobody is told";
    }
    EXPECT_EQ(theme->state().type, core::AppThemeType::dark) << "the choice applies all the same";
    EXPECT_EQ(notice()->message().toStdString(), "The theme could not be saved: it applies only until Tovik closes.");
    QTest::qWait(350);  // the bar has slid in
    test::saveShot(window.get(), QStringLiteral("settings"), QStringLiteral("theme-on-a-full-disk"));
    notice()->dismiss();
    ASSERT_TRUE(test::spinUntil([&] { return notice() == nullptr; }));

    QWidget* light = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (light = test::shownNamed(window.get(), "settings-theme-card-light")); }));
    QTest::mouseClick(light, Qt::LeftButton, {}, light->rect().center());
    ASSERT_TRUE(test::spinUntil([&] { return theme->state().type == core::AppThemeType::light; }));
    test::settle();
    EXPECT_EQ(notice(), nullptr);
}

bool showsText(QWidget* root, const QString& text) {
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && test::shownText(w) == text) return true;
    return false;
}

// A theme chosen in the settings is there again at the next start, its card the selected one, in
// each of the three themes (the window, its data folder kept, is made anew).
TEST_F(SettingsE2e, AChosenThemeIsTheOneTheNextStartShows) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    for (const auto& [type, id] : {std::pair{core::AppThemeType::dark, "dark"},
                                   std::pair{core::AppThemeType::blueHaze, "blue_haze"},
                                   std::pair{core::AppThemeType::light, "light"}}) {
        SCOPED_TRACE(id);
        core::AppRouter::router()->push("/settings-main");
        QWidget* card = nullptr;
        const auto themeCard = [&] { return test::shownNamed(window.get(), QStringLiteral("settings-theme-card-") + id); };
        ASSERT_TRUE(test::spinUntil([&] { return themeCard() != nullptr; }));
        test::settle();  // a late answer (the account's, the coins') may make the page anew meanwhile
        ASSERT_NE(card = themeCard(), nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(test::spinUntil([&] { return locator().get<core::ThemeCubit>()->state().type == type; }));
        test::settle();  // the write ends

        restart({1280, 800});
        ASSERT_TRUE(test::spinUntil([&] { return locator().get<core::ThemeCubit>()->state().type == type; }))
            << "the next start shows another theme";
        ASSERT_NO_FATAL_FAILURE(signIn());
        core::AppRouter::router()->push("/settings-main");
        ASSERT_TRUE(test::spinUntil([&] { return themeCard() != nullptr; }));
        test::settle();
        ASSERT_NE(card = themeCard(), nullptr);
        EXPECT_EQ(ui::themeOf(card).pageBackground.name().toStdString(),
                  core::ThemeState::fromThemeType(type).theme->pageBackground.name().toStdString());
        test::saveShot(window.get(), QStringLiteral("settings"), QStringLiteral("theme-after-restart-%1").arg(id));
        core::AppRouter::router()->go("/home");
        test::settle();
    }
}

// Deleting the account is switched off: the settings offer it nowhere, and its address typed in
// leaves at once for the page it was opened from.
TEST_F(SettingsE2e, DeletingTheAccountIsOfferedNowhereAndItsAddressLeavesAtOnce) {
    bootShown({1280, 800});
    ASSERT_NO_FATAL_FAILURE(signIn());
    core::AppRouter::router()->push("/settings-main");
    ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), "settings-sign-out"); }));
    test::settle();
    EXPECT_FALSE(showsText(window.get(), QStringLiteral("Delete Account")));
    core::AppRouter::router()->push("/settings-main/delete-account");
    ASSERT_TRUE(test::spinUntil([] { return core::AppRouter::router()->location() == "/settings-main"; }))
        << core::AppRouter::router()->location().toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return test::shownNamed(window.get(), "settings-sign-out"); }));
    EXPECT_TRUE(core::UserProvider::isLoggedIn());
    EXPECT_EQ(test::shownNamed(window.get(), "delete-account-unavailable"), nullptr);
    // At 800 wide the same.
    window->resize(800, 600);
    test::settle();
    EXPECT_FALSE(showsText(window.get(), QStringLiteral("Delete Account")));
}

}  // namespace
}  // namespace tovik::app
