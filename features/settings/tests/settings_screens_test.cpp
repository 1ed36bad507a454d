// The settings screens offscreen: the wide layout's destinations by the remote switches (changed
// while shown), the appearance choices writing the stored theme once, the rows by kind, and the
// delete-account form's checks and confirmation.
#include "core/config/general_cubit.h"
#include "core/theme/platform_appearance.h"
#include "core/theme/theme_cubit.h"
#include "ui_kit/src/widgets/tovik_text.h"
#include "core/theme/app_themes.h"
#include "core/theme/theme_scope.h"
#include "features/settings/presentation/cubit/delete_account_cubit.h"
#include "features/settings/presentation/pages/delete_account_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/widgets/settings_rows.h"
#include "features/settings/presentation/widgets/theme_selectors.h"
#include "platform/locator/service_locator.h"
#include "testing/helpers/event_loop.h"
#include "ui_kit/components/app_bar/tovik_page_heading.h"
#include "ui_kit/components/buttons/tovik_app_button.h"
#include "ui_kit/components/feedback/tovik_snack_bar.h"
#include "ui_kit/components/forms/tovik_input_field.h"
#include "ui_kit/src/theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace settings_screens_test {

using namespace tovik;
using namespace tovik::settings;

namespace {

// Drives the settings widgets offscreen with clicks and checks both what they show and what they
// write or call. Tests that need a shared state holder register it in the locator before building
// widgets, wrap the result in ui::AppTheme, show it, and call test::settle() between an action and
// its check. Visible items are counted by name prefix inside the page, while buttons are sought by
// label across all windows. Theme writes land in one list in the order they are made, so a single
// comparison covers keys, values, order and count.
struct RecordingPreferences final : core::IThemePreferences {
    QStringList writes;
    // Both reads report that nothing is stored, so the recorder only ever supplies evidence of
    // writes.
    std::optional<QString> getSavedTheme() const override { return std::nullopt; }
    std::optional<core::ThemeMode> getSavedThemeMode() const override { return std::nullopt; }
    QCoro::Task<void> saveTheme(QString id) override {
        writes << QStringLiteral("tovik_theme_id=") + id;
        co_return;
    }
    QCoro::Task<void> saveThemeMode(core::ThemeMode mode) override {
        // The mode is recorded as its enum's integer, which is why choosing dark is expected below
        // as tovik_theme_mode=2.
        writes << QStringLiteral("tovik_theme_mode=") + QString::number(int(mode));
        co_return;
    }
};

// Matches by prefix, so "settings-section-" also takes in "settings-section-rewards".
// isVisibleTo(root) asks whether a widget is hidden somewhere between itself and root, so items
// that were built but are hidden do not count.
QList<QWidget*> visibleNamed(QWidget* root, const QString& prefix) {
    QList<QWidget*> out;
    for (auto* w : root->findChildren<QWidget*>())
        if (w->objectName().startsWith(prefix) && w->isVisibleTo(root)) out << w;
    return out;
}

// Searches every top-level window, because a confirmation's buttons need not be descendants of the
// page under test. The accessible name covers buttons whose text() is not the label. Returns the
// first match or null, so it can serve directly as a spinUntil condition.
QAbstractButton* buttonLabelled(const QString& label) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* b : top->findChildren<QAbstractButton*>())
            if (b->isVisible() && (b->text() == label || b->accessibleName() == label)) return b;
    return nullptr;
}

struct SettingsScreens : ::testing::Test {
    void TearDown() override {
        // The locator outlives a single test, so a cubit left in it would still be registered when
        // the next test adds its own.
        locator().reset();
        test::settle();
    }
};

}  // namespace

TEST_F(SettingsScreens, DestinationsFollowTheRemoteSwitchesWhileShown) {
    auto general = std::make_shared<core::GeneralCubit>();
    // makeSettingsPage() takes no arguments, so the switches have to be in the locator before the
    // page is built.
    locator().registerSingleton<core::GeneralCubit>(general);
    ui::AppTheme root(makeSettingsPage());
    root.resize(1200, 900);
    root.show();
    test::settle();
    EXPECT_EQ(visibleNamed(&root, "settings-nav-").size(), 14);
    // Yields a config with one switch off. Calls can be nested to turn off several, as the coins
    // step does.
    const auto off = [&](core::GptVisibilityConfig v, core::GptSwitch which) { return v.with(which, false); };
    general->setGptVisibility(off(core::GptVisibilityConfig(), core::GptSwitch::deals));
    test::settle();
    EXPECT_EQ(visibleNamed(&root, "settings-nav-").size(), 11);
    // Either way of removing an item passes: the row may be gone from the tree or merely hidden.
    EXPECT_TRUE(root.findChildren<QWidget*>("settings-nav-withdraw").isEmpty() ||
                !root.findChild<QWidget*>("settings-nav-withdraw")->isVisibleTo(&root));
    // Each config is built from the defaults and not from the one in force, so deals has to be
    // switched off again here together with coins. The counts go from 14 to 11 with deals off,
    // then to 9 with both off.
    general->setGptVisibility(off(off(core::GptVisibilityConfig(), core::GptSwitch::deals), core::GptSwitch::coins));
    test::settle();
    EXPECT_EQ(visibleNamed(&root, "settings-nav-").size(), 9);

    // The compact list drops its rewards section with both switches off, and keeps the others.
    root.resize(500, 900);
    test::settle();
    EXPECT_TRUE(visibleNamed(&root, "settings-section-rewards").isEmpty());
    EXPECT_EQ(visibleNamed(&root, "settings-section-").size(), 4);
    // Starting from the defaults again turns coins back on while deals stays off: one of the two
    // switches is enough to bring the rewards section back.
    general->setGptVisibility(off(core::GptVisibilityConfig(), core::GptSwitch::deals));
    test::settle();
    EXPECT_EQ(visibleNamed(&root, "settings-section-rewards").size(), 1);
    general->close();
}

// A short destination stands at the top of its pane: its heading 24 pixels down, its rows right
// under it, however tall the window (the heading took a share of the room left below).
TEST_F(SettingsScreens, AShortDestinationStaysAtTheTop) {
    auto general = std::make_shared<core::GeneralCubit>();
    locator().registerSingleton<core::GeneralCubit>(general);
    ui::AppTheme root(makeSettingsPage());
    root.resize(1200, 1000);
    root.show();
    test::settle();
    auto* nav = root.findChild<QWidget*>("settings-nav-profile");
    ASSERT_TRUE(nav);
    QTest::mouseClick(nav, Qt::LeftButton, {}, nav->rect().center());
    test::settle();
    QWidget* detail = nullptr;
    // The detail is looked up afresh on each turn, since the click may build it later. The lambda
    // leaves the found widget in `detail` for the checks that follow.
    ASSERT_TRUE(test::spinUntil([&] {
        detail = root.findChild<QWidget*>("settings-detail-profile");
        return detail && detail->isVisible();
    }));
    auto* heading = detail->findChild<ui::TovikPageHeading*>();
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->y(), 24);
    // A heading that took spare height from the layout would be taller than its size hint even
    // with its top still at 24.
    EXPECT_EQ(heading->height(), heading->sizeHint().height());
    QAbstractButton* deleteAll = buttonLabelled(QStringLiteral("Delete All"));
    ASSERT_TRUE(deleteAll);
    // mapTo needs `detail` to be an ancestor of the button. The result is the button's top
    // measured from the pane's own top edge, not the window's.
    const int rowsTop = deleteAll->mapTo(detail, QPoint(0, 0)).y();
    // The allowance is the 24 above the heading, its hinted height, 24 more below it and 40 of
    // slack. With a hint of 32 the button must start above 120.
    EXPECT_LT(rowsTop, 24 + heading->sizeHint().height() + 24 + 40) << rowsTop;
    general->close();
}

// A theme switch, made on this very page, leaves no text of it in the colour of the theme before:
// the rows are built in the theme's colours, so both layouts build them again.
TEST_F(SettingsScreens, ASwitchRecoloursThePageItIsMadeOn) {
    auto general = std::make_shared<core::GeneralCubit>();
    locator().registerSingleton<core::GeneralCubit>(general);
    const QColor lightText = core::AppThemes::lightTheme()->scheme.onSurface;
    // If both themes used the same text colour, a stale text could not be told from a recoloured
    // one.
    ASSERT_NE(lightText, core::AppThemes::darkTheme()->scheme.onSurface);
    // 1200 gives the wide layout and 500 the compact one.
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        // Set before the page is built so its texts start in light colours. The second round needs
        // it too, because the first one ends in dark.
        core::ThemeScope::setApplicationTheme(core::AppThemes::lightTheme());
        ui::AppTheme root(makeSettingsPage());
        root.resize(width, 900);
        root.show();
        test::settle();
        // Collects the shown texts that still have the light theme's colour. It returns their
        // wording, so a failure names the texts that were left behind.
        const auto inLight = [&] {
            QStringList texts;
            for (auto* t : root.findChildren<ui::TovikText*>())
                if (t->isVisibleTo(&root) && t->effectiveColor() == lightText) texts << t->text();
            return texts;
        };
        // Without any light text at the start, the empty result expected after the switch would
        // prove nothing.
        ASSERT_FALSE(inLight().isEmpty());
        core::ThemeScope::setApplicationTheme(core::AppThemes::darkTheme());
        test::settle();
        EXPECT_EQ(inLight().join(u'|').toStdString(), "");
    }
    // The application theme is shared by the whole process, so it is put back for the tests that
    // run later.
    core::ThemeScope::setApplicationTheme(core::AppThemes::lightTheme());
    general->close();
}

TEST_F(SettingsScreens, ATapOnAThemeStoresTheChoiceOnce) {
    // Pins the platform brightness, so that the "system" choice does not depend on the machine
    // running the test.
    core::PlatformAppearance::instance().overrideBrightness(core::Brightness::light);
    auto prefs = std::make_shared<RecordingPreferences>();
    auto theme = std::make_shared<core::ThemeCubit>(core::AppThemeType::system, prefs);
    locator().registerSingleton<core::ThemeCubit>(theme);
    test::settle();
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    // Both selectors sit over the same cubit, which lets a choice made in one be repeated in the
    // other.
    l->addWidget(makeSettingsThemeSegment());
    l->addWidget(makeDesktopThemeSelector());
    ui::AppTheme root(box);
    root.resize(800, 600);
    root.show();
    test::settle();

    auto* systemCard = root.findChild<QAbstractButton*>("settings-theme-card-system");
    ASSERT_NE(systemCard, nullptr);
    systemCard->click();  // already chosen: nothing stored
    test::settle();
    EXPECT_TRUE(prefs->writes.isEmpty());

    root.findChild<QAbstractButton*>("settings-theme-circle-dark")->click();
    test::settle();
    EXPECT_EQ(theme->state().type, core::AppThemeType::dark);
    // One choice makes two writes, the id first and then the mode.
    EXPECT_EQ(prefs->writes, (QStringList{"tovik_theme_id=dark", "tovik_theme_mode=2"}));
    // Dark is already chosen through the circle, so pressing its card must leave the list at two
    // entries.
    root.findChild<QAbstractButton*>("settings-theme-card-dark")->click();
    test::settle();
    EXPECT_EQ(prefs->writes.size(), 2);
    theme->close();
}

TEST_F(SettingsScreens, RowsByKindAndComingSoon) {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    const auto profile = settingsSectionById(QStringLiteral("profile"));
    for (const auto& e : profile.entries) l->addWidget(makeSettingsEntryRow(e));
    // A destructive entry with only a title and a kind: its other five fields are empty, which
    // exercises the fallback label and the fallback click.
    SettingsEntry other{QStringLiteral("Wipe cache"), SettingsRowKind::destructive, {}, {}, {}, {}, {}};
    l->addWidget(makeSettingsEntryRow(other));
    SettingsEntry noRoute{QStringLiteral("Later"), SettingsRowKind::link, {}, {}, {}, {}, {}};
    l->addWidget(makeSettingsEntryRow(noRoute));
    ui::AppTheme root(box);
    root.resize(600, 600);
    root.show();
    test::settle();
    const auto buttons = root.findChildren<ui::TovikAppButton*>("settings-destructive-button");
    // One button comes from the profile section and one from the hand-built entry. The hand-built
    // row was added later, so it is the second.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(static_cast<QAbstractButton*>(buttons[1])->text(), "Delete All");  // no label of its own
    // "Logout" in the compact account section carries no subtitle.
    EXPECT_TRUE(root.findChild<QWidget*>("settings-sign-out")->findChildren<QWidget*>("settings-tile-subtitle").isEmpty());

    buttons[1]->click();
    test::settle();
    auto* bar = ui::TovikSnackBar::current(box);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->message(), "Coming soon");
}

TEST_F(SettingsScreens, DeleteAccountFormChecksThenSignsOutAfterYes) {
    int signOuts = 0;
    // Counts its runs, so the test can tell a cancelled confirmation from an accepted one. The
    // counter is declared before the page's root and therefore outlives it.
    auto* page = makeDeleteAccountPage(true, [&]() -> QCoro::Task<void> {
        ++signOuts;
        co_return;
    });
    ui::AppTheme root(page);
    root.resize(800, 1000);
    root.show();
    test::settle();
    const auto submit = [&] {
        root.findChild<QAbstractButton*>("delete-account-submit")->click();
        test::settle();
    };
    // With no bar showing this gives an empty string, so the comparison fails instead of
    // dereferencing null.
    const auto snack = [&] {
        auto* bar = ui::TovikSnackBar::current(page);
        return bar ? bar->message() : QString();
    };
    // The checks run in a fixed order, email, then option, then reason, and each submit reports
    // the first that fails. The test fills in one at a time to reach the next.
    submit();
    EXPECT_EQ(snack(), "Please enter your email address");
    auto* email = root.findChild<ui::TovikInputField*>("delete-account-email");
    EXPECT_TRUE(email->editor()->hasFocus());
    email->setText(QStringLiteral("me@tovik.test"));
    submit();
    EXPECT_EQ(snack(), "Please select an option");

    auto* other = root.findChild<ui::TovikInputField*>("delete-account-other");
    EXPECT_FALSE(other->isVisibleTo(&root));
    // The last reason is the one that reveals the free-text field.
    root.findChildren<QAbstractButton*>("delete-account-reason").last()->click();
    test::settle();
    EXPECT_TRUE(other->isVisibleTo(&root));
    // Spaces alone count as no reason.
    other->setText(QStringLiteral("   "));
    submit();
    EXPECT_EQ(snack(), "Please enter your reason");
    EXPECT_TRUE(other->editor()->hasFocus());

    other->setText(QStringLiteral("Too many apps"));
    submit();
    // The confirmation may open after submit() returns, so the test waits for its button before
    // pressing it.
    ASSERT_TRUE(test::spinUntil([] { return buttonLabelled("No") != nullptr; }));
    buttonLabelled("No")->click();
    test::settle();
    EXPECT_EQ(signOuts, 0);
    // Answering "No" leaves the form filled in and usable, so the same submit asks again.
    submit();
    ASSERT_TRUE(test::spinUntil([] { return buttonLabelled("Yes") != nullptr; }));
    buttonLabelled("Yes")->click();
    // The sign-out is a coroutine that may start later than the click, hence the wait.
    ASSERT_TRUE(test::spinUntil([&] { return signOuts == 1; }));
}

}  // namespace settings_screens_test
