#pragma once
// The settings area's information pages built in code: the About and Security articles and the
// FAQ. The brand name and the contact address come from the build settings; the rest is fixed.
#include <QList>
#include <QString>

#include <optional>

namespace tovik::settings {

enum class SettingsInfoKind { about, security, faq };

struct SettingsArticleSection {
    QString title;
    QList<QString> paragraphs;
    QList<QString> bullets;
    bool operator==(const SettingsArticleSection&) const = default;
};

struct SettingsArticle {
    QList<SettingsArticleSection> sections;
    std::optional<QString> contactEmail;
    bool operator==(const SettingsArticle&) const = default;
};

struct SettingsFaqItem {
    QString question, answer;
    bool operator==(const SettingsFaqItem&) const = default;
};

// "contact@" + the trimmed domain; none for a blank domain. The no-argument forms read the build
// settings (the brand name, "Tovik.com" when blank, and the brand domain).
std::optional<QString> settingsContactEmail(const QString& domain);
std::optional<QString> settingsContactEmail();
SettingsArticle settingsAboutArticle(const QString& appName, const QString& domain);
SettingsArticle settingsAboutArticle();
SettingsArticle settingsSecurityArticle(const QString& appName, const QString& domain);
SettingsArticle settingsSecurityArticle();
QList<SettingsFaqItem> settingsFaqItems();

}  // namespace tovik::settings
