/*
 * Supplies the settings rows in two shapes: grouped sections whose links carry routes, and a flat
 * list of destinations with descriptions. Both are narrowed by the same deals and coins switches
 * but in separate code, so a row put under a switch must be handled in settingsSectionById and in
 * isDestinationVisible. The fixed tables are built on first use and then shared, while filtered
 * results are copies the caller may change. The account name, the email and the contact texts are
 * fetched from other modules.
 */
#include "features/settings/presentation/models/settings_catalog.h"

#include "features/contact/public/contact_consent_texts.h"

#include "core/network/api_url.h"
#include "core/user/user_provider.h"

#include <stdexcept>

namespace tovik::settings {
namespace {

namespace glyph {
// These code points lie in the Unicode private use area, so they have no standard shape and draw
// as icons only with the font that maps them.
constexpr char32_t palette = 0xe40a, cardGiftcard = 0xe8f6, creditCard = 0xe870, infoOutline = 0xe88f,
                   openInNew = 0xe89e, helpOutline = 0xe8fd, mailOutline = 0xe0e1, monetization = 0xe263,
                   receiptLong = 0xef6e, attachMoney = 0xe227, toll = 0xe8e0, group = 0xe7ef, person = 0xe7ff,
                   logout = 0xe9ba, deleteOutline = 0xe92e, tune = 0xe429;
}  // namespace glyph

// Makes a row that opens a route. The extra argument is for routes that need more than their path:
// Terms and Privacy both go to "/html" and differ only in the asset and title passed along.
SettingsEntry link(const char* title, char32_t icon, const char* route,
                   std::optional<HtmlContentArgs> extra = std::nullopt) {
    SettingsEntry e;
    e.title = QString::fromUtf8(title);
    e.kind = SettingsRowKind::link;
    e.icon = icon;
    e.route = QString::fromUtf8(route);
    e.routeExtra = std::move(extra);
    return e;
}

const QList<SettingsEntry>& dealsGroup() {
    static const QList<SettingsEntry> rows{link("Cashback", glyph::monetization, "/settings-main/deals"),
                                           link("History & Payout", glyph::receiptLong, "/settings-main/history-payout"),
                                           link("Withdraw", glyph::attachMoney, "/settings-main/withdraw")};
    return rows;
}

// Referral has no path of its own: it opens the coins route with a tab query.
const QList<SettingsEntry>& coinsGroup() {
    static const QList<SettingsEntry> rows{link("Coins History", glyph::toll, "/settings-main/coins"),
                                           link("Referral", glyph::group, "/settings-main/coins?tab=referrals")};
    return rows;
}

const QList<SettingsSectionData>& constantSections() {
    // The lambda runs once, on the first call, because a static local is initialized a single time
    // even when threads race for it. Later calls return the same list, so nothing that varies at
    // run time belongs in it.
    static const QList<SettingsSectionData> sections = [] {
        SettingsEntry dark;
        dark.title = QStringLiteral("Dark Mode");
        dark.kind = SettingsRowKind::theme;
        QList<SettingsEntry> rewards = dealsGroup();
        rewards += coinsGroup();
        return QList<SettingsSectionData>{
            {"appearance", "Appearance", glyph::palette, {dark}},
            {"rewards", "Rewards & Earnings", glyph::cardGiftcard, rewards},
            {"billing", "Billing & Payments", glyph::creditCard,
             {link("Billing", glyph::creditCard, "/settings-main/billing")}},
            {"app_info",
             "App Info",
             glyph::infoOutline,
             {link("About", glyph::openInNew, "/settings-main/about"),
              link("Terms", glyph::openInNew, "/html", HtmlContentArgs{"assets/html/terms.html", "Terms"}),
              link("Privacy", glyph::openInNew, "/html", HtmlContentArgs{"assets/html/privacy.html", "Privacy"}),
              link("Security", glyph::openInNew, "/settings-main/security"),
              link("FAQ", glyph::helpOutline, "/settings-main/faq"),
              link("Contact Us", glyph::mailOutline, "/settings-main/contact")}},
        };
    }();
    return sections;
}

// Ids missing from these tests are visible, so a new destination shows up whatever the switches
// say until it is named here. The ids must match those in allSettingsDestinations letter for
// letter.
bool isDestinationVisible(const QString& id, const core::GptVisibilityConfig& v) {
    if (id == u"cashback" || id == u"history_payout" || id == u"withdraw") return v.isOn(core::GptSwitch::deals);
    if (id == u"coins_history" || id == u"referral") return v.isOn(core::GptSwitch::coins);
    return true;
}

}  // namespace

core::GptVisibilityConfig defaultSettingsVisibility() {
    core::GptVisibilityConfig v;
    // Walks the switches by number, which relies on their values running from 0 to kGptSwitchCount
    // - 1 without gaps. A switch added within that range therefore starts on, unless it is turned
    // off below. The result of with has to be assigned back for the next step to build on it.
    for (int i = 0; i < core::kGptSwitchCount; ++i) v = v.with(static_cast<core::GptSwitch>(i), true);
    return v.with(core::GptSwitch::canvas, false).with(core::GptSwitch::cloudShopping, false);
}

const SettingsEntry& settingsDeleteAccountEntry() {
    static const SettingsEntry e{"Delete Account", SettingsRowKind::deleteAccount, glyph::deleteOutline, {}, {}, {}, {}};
    return e;
}

const SettingsEntry& settingsSignOutEntry() {
    static const SettingsEntry e{"Sign out", SettingsRowKind::logout, glyph::logout, {},
                                 QStringLiteral("Sign out of your account on this device"), {}, {}};
    return e;
}

// Returns a copy of one section. showDeleteAccount matters only for "profile", which has two rows
// without it and three with it; visibility matters only for "rewards".
SettingsSectionData settingsSectionById(const QString& id, bool showDeleteAccount,
                                        const core::GptVisibilityConfig& visibility) {
    if (id == u"profile") {
        SettingsSectionData s{"profile", "Account", glyph::person, {}};
        // The fields are filled by position: "Delete All" lands in the fourth, while the sentence
        // in settingsSignOutEntry lands in the fifth. Reordering SettingsEntry would change what
        // these rows mean.
        s.entries.append(SettingsEntry{"Delete all chats", SettingsRowKind::destructive, {}, QStringLiteral("Delete All"),
                                       {}, {}, {}});
        s.entries.append(SettingsEntry{"Logout", SettingsRowKind::logout, glyph::logout, {}, {}, {}, {}});
        if (showDeleteAccount) s.entries.append(settingsDeleteAccountEntry());
        return s;
    }
    // Answered before the constant list is searched, because that list ignores the switches. With
    // deals on and coins off this gives three rows, with both on five, and with both off a section
    // without rows, which is not an error.
    if (id == u"rewards") {
        SettingsSectionData s{"rewards", "Rewards & Earnings", glyph::cardGiftcard, {}};
        if (visibility.isOn(core::GptSwitch::deals)) s.entries += dealsGroup();
        if (visibility.isOn(core::GptSwitch::coins)) s.entries += coinsGroup();
        return s;
    }
    for (const auto& s : constantSections())
        if (s.id == id) return s;
    // An unknown id throws instead of giving an empty section, so callers must pass one of the ids
    // handled above.
    throw std::out_of_range("no settings section " + id.toStdString());
}

// The order of the appends is the order of the result. There are five sections, or four when both
// reward switches are off.
QList<SettingsSectionData> settingsSections(bool showDeleteAccount, const core::GptVisibilityConfig& visibility) {
    QList<SettingsSectionData> out{settingsSectionById(QStringLiteral("appearance"))};
    SettingsSectionData rewards = settingsSectionById(QStringLiteral("rewards"), showDeleteAccount, visibility);
    // Dropped when empty, so no heading appears without rows under it.
    if (!rewards.entries.isEmpty()) out.append(std::move(rewards));
    out.append(settingsSectionById(QStringLiteral("billing")));
    out.append(settingsSectionById(QStringLiteral("app_info")));
    out.append(settingsSectionById(QStringLiteral("profile"), showDeleteAccount, visibility));
    return out;
}

const QList<SettingsDestination>& allSettingsDestinations() {
    // Ids here name single pages, not sections: the "rewards" section corresponds to five separate
    // entries, from "cashback" to "referral". Lookups and the visibility test go by id, so each id
    // must stay unique.
    static const QList<SettingsDestination> all{
        {"general", "General", glyph::tune, "Manage your account and how Tovik.com looks."},
        {"profile", "Profile", glyph::person, "Delete chats or sign out of this account."},
        {"cashback", "Cashback", glyph::monetization, "Shop through Tovik.com and earn cashback."},
        {"history_payout", "History & Payout", glyph::receiptLong,
         "Track your cashback earnings, payouts and purchase history."},
        {"withdraw", "Withdraw", glyph::attachMoney, "Transfer your cashback balance to your bank or PayPal account."},
        {"coins_history", "Coins History", glyph::toll, "Review coins you earned and how you used them."},
        {"referral", "Referral", glyph::group, "Invite friends and track referral rewards."},
        {"billing", "Billing", glyph::creditCard, "See your payments and download your invoices."},
        {"about", "About", glyph::openInNew, "Learn more about Tovik.com."},
        {"terms", "Terms", glyph::openInNew, "Read the terms that apply to Tovik.com."},
        {"privacy", "Privacy", glyph::openInNew, "See how Tovik.com handles your data."},
        {"security", "Security", glyph::openInNew, "Review how Tovik.com keeps your account secure."},
        {"faq", "FAQ", glyph::helpOutline, "Find answers to common questions."},
        {"contact", "Contact Us", glyph::mailOutline, "Sign up as an advertiser or publisher."},
    };
    return all;
}

// Keeps the order of the full list. Of its 14 entries, 11 remain with only deals off and 9 with
// coins off as well.
QList<SettingsDestination> desktopSettingsDestinationsFor(const core::GptVisibilityConfig& visibility) {
    QList<SettingsDestination> out;
    for (const auto& d : allSettingsDestinations())
        if (isDestinationVisible(d.id, visibility)) out.append(d);
    return out;
}

// Searches the full list, so a destination hidden by a switch still has its description; only an
// unknown id gives none.
std::optional<QString> settingsDestinationDescription(const QString& id) {
    for (const auto& d : allSettingsDestinations())
        if (d.id == id) return d.description;
    return std::nullopt;
}

// "Guest" stands in only when there is no name at all; a name that is present but empty is
// returned as it is.
QString settingsAccountName() {
    return core::UserProvider::displayName().value_or(QStringLiteral("Guest"));
}

// Without a signed-in user the result is an empty string, so callers need no separate check before
// showing it.
QString settingsAccountEmail() {
    const auto& user = core::UserProvider::currentUser();
    return user ? user->email().trimmed() : QString();
}

// This and the two accessors below pass on the contact feature's own texts, so the wording is
// changed there and not here.
const QString& SettingsConstants::checkBox1() {
    return contact::contactConsentCommunications();
}

const QString& SettingsConstants::checkBox2() {
    return contact::contactConsentDataProcessing();
}

const QString& SettingsConstants::contactUSString1() {
    return contact::contactPrivacyParagraph();
}

}  // namespace tovik::settings
