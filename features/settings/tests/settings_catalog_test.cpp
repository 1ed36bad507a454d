// The settings vocabulary by switch: compact sections and rows, wide destinations, descriptions,
// the account rows and the signed-out account name.
#include "core/user/user_provider.h"
#include "features/settings/presentation/models/settings_catalog.h"

#include <gtest/gtest.h>

namespace settings_catalog_test {

using namespace tovik;
using namespace tovik::settings;

namespace {

// The catalog is plain data, so the tests reduce its sections, rows and destinations to lists of
// ids or titles and compare those, order included. Switches come in as a visibility value: deals
// governs the cashback rows, coins the coin history and referral, and the compact sections and the
// wide destinations must follow them alike. The rest covers single rows, their routes and the
// names shown when nobody is signed in.
QStringList ids(const QList<SettingsSectionData>& sections) {
    QStringList out;
    for (const auto& s : sections) out << s.id;
    return out;
}
QStringList titles(const QList<SettingsEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.title;
    return out;
}
QStringList ids(const QList<SettingsDestination>& destinations) {
    QStringList out;
    for (const auto& d : destinations) out << d.id;
    return out;
}

}  // namespace

TEST(SettingsCatalog, SwitchesDecideTheWalletRowsAndDestinations) {
    const auto all = defaultSettingsVisibility();
    // with() hands back a changed value and leaves its source as it was, so all still has
    // everything on, and bothOff builds on dealsOff.
    const auto dealsOff = all.with(core::GptSwitch::deals, false);
    const auto bothOff = dealsOff.with(core::GptSwitch::coins, false);

    EXPECT_EQ(ids(settingsSections(false, all)), (QStringList{"appearance", "rewards", "billing", "app_info", "profile"}));
    EXPECT_EQ(titles(settingsSectionById("rewards", false, all).entries),
              (QStringList{"Cashback", "History & Payout", "Withdraw", "Coins History", "Referral"}));
    EXPECT_EQ(desktopSettingsDestinationsFor(all).size(), 14);

    const auto compact = settingsSections(false, dealsOff);
    ASSERT_EQ(ids(compact), (QStringList{"appearance", "rewards", "billing", "app_info", "profile"}));
    EXPECT_EQ(titles(compact[1].entries), (QStringList{"Coins History", "Referral"}));
    // Eleven remain of the fourteen: the three that went match the three rows the compact form
    // lost.
    EXPECT_EQ(ids(desktopSettingsDestinationsFor(dealsOff)),
              (QStringList{"general", "profile", "coins_history", "referral", "billing", "about", "terms", "privacy",
                           "security", "faq", "contact"}));

    // With its last rows gone the rewards section disappears too, rather than standing empty; the
    // wide form loses two more, from eleven to nine.
    EXPECT_EQ(ids(settingsSections(false, bothOff)), (QStringList{"appearance", "billing", "app_info", "profile"}));
    EXPECT_EQ(desktopSettingsDestinationsFor(bothOff).size(), 9);

    EXPECT_EQ(settingsDestinationDescription("withdraw"),
              "Transfer your cashback balance to your bank or PayPal account.");
    EXPECT_EQ(settingsDestinationDescription("settings"), std::nullopt);
}

TEST(SettingsCatalog, RowsOfTheAccountAndTheArticles) {
    const auto profile = settingsSectionById("profile");
    // Delete Account is left out unless the second argument asks for it.
    EXPECT_EQ(titles(profile.entries), (QStringList{"Delete all chats", "Logout"}));
    EXPECT_EQ(profile.entries[0].actionLabel, "Delete All");
    EXPECT_EQ(titles(settingsSectionById("profile", true).entries),
              (QStringList{"Delete all chats", "Logout", "Delete Account"}));
    const auto info = settingsSectionById("app_info");
    EXPECT_EQ(titles(info.entries), (QStringList{"About", "Terms", "Privacy", "Security", "FAQ", "Contact Us"}));
    EXPECT_EQ(info.entries[1].route, "/html");
    // The shared /html route does not say which document to show, so the asset and its title
    // travel as the extra.
    EXPECT_EQ(info.entries[1].routeExtra, (HtmlContentArgs{"assets/html/terms.html", "Terms"}));
    // Index 4 is Referral only while all five reward rows are visible, as they are by default.
    EXPECT_EQ(settingsSectionById("rewards").entries[4].route, "/settings-main/coins?tab=referrals");
    // An unknown section id throws, unlike a destination without a description, which gives an
    // empty optional.
    EXPECT_THROW(settingsSectionById("nope"), std::out_of_range);
    EXPECT_TRUE(SettingsConstants::checkBox2().endsWith(" to store and process my personal data.*"));
}

TEST(SettingsCatalog, AGuestHasNoEmail) {
    // The user is held statically, so one left by an earlier test would show up here in place of
    // the guest.
    core::UserProvider::resetForTests();
    EXPECT_EQ(settingsAccountName(), "Guest");
    EXPECT_EQ(settingsAccountEmail(), "");
}

}  // namespace settings_catalog_test
