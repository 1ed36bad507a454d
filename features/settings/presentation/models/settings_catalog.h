#pragma once
// The fixed vocabulary of the settings area: the sections and rows of the compact list, the
// destinations of the two-pane layout with their descriptions, the visibility rules of the wallet
// rows, the shown account name and e-mail, and the consent texts of the contact form. Constant
// data and pure functions only.
#include "core/config/gpt_visibility_config.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tovik::settings {

enum class SettingsRowKind { theme, destructive, link, logout, deleteAccount };

// The argument of the "/html" route: an HTML asset of the application under a title.
struct HtmlContentArgs {
    QString assetPath;
    QString title;
    bool operator==(const HtmlContentArgs&) const = default;
    // What the "/html" route reads: a map of "assetPath" and "title".
    QVariantMap routeExtra() const {
        return {{QStringLiteral("assetPath"), assetPath}, {QStringLiteral("title"), title}};
    }
};

struct SettingsEntry {
    QString title;
    SettingsRowKind kind = SettingsRowKind::link;
    std::optional<char32_t> icon;  // a Material glyph
    std::optional<QString> actionLabel;
    std::optional<QString> subtitle;
    std::optional<QString> route;
    std::optional<HtmlContentArgs> routeExtra;
    bool operator==(const SettingsEntry&) const = default;
};

struct SettingsSectionData {
    QString id;
    QString title;
    char32_t icon = 0;
    QList<SettingsEntry> entries;
    bool operator==(const SettingsSectionData&) const = default;
};

struct SettingsDestination {
    QString id;
    QString title;
    char32_t icon = 0;
    QString description;
    bool operator==(const SettingsDestination&) const = default;
};

// Every switch on but canvas and cloud shopping, as the remote configuration starts.
core::GptVisibilityConfig defaultSettingsVisibility();

// "profile" and "rewards" are built for the arguments; "appearance", "billing" and "app_info" are
// constant. Another id throws std::out_of_range.
SettingsSectionData settingsSectionById(
    const QString& id, bool showDeleteAccount = false,
    const core::GptVisibilityConfig& visibility = defaultSettingsVisibility());
// The compact list: appearance, rewards (when it has rows), billing, app info, account.
QList<SettingsSectionData> settingsSections(
    bool showDeleteAccount = false,
    const core::GptVisibilityConfig& visibility = defaultSettingsVisibility());
// All fourteen destinations, and those the switches let the two-pane layout show.
const QList<SettingsDestination>& allSettingsDestinations();
QList<SettingsDestination> desktopSettingsDestinationsFor(const core::GptVisibilityConfig& visibility);
// The description of any destination (shown or not), or none.
std::optional<QString> settingsDestinationDescription(const QString& id);

// The two rows of the wide layout's General page.
const SettingsEntry& settingsSignOutEntry();
const SettingsEntry& settingsDeleteAccountEntry();

// The signed-in user's display name or "Guest"; the e-mail trimmed, or "".
QString settingsAccountName();
QString settingsAccountEmail();

struct SettingsConstants {
    static const QString& checkBox1();
    static const QString& checkBox2();
    static const QString& contactUSString1();
};

}  // namespace tovik::settings
