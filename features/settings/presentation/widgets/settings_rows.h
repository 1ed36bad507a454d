#pragma once
// The rows of the settings area: one catalogue entry drawn by its kind (theme circles, a
// destructive button, a link, sign out, delete account) with the action it starts, and the tile
// and titled section they are built from.
#include "features/settings/presentation/models/settings_catalog.h"

#include <QWidget>

#include <QCoroTask>
#include <functional>

namespace tovik::settings {

struct AppSettingsTileOptions {
    QString title;
    std::optional<QString> subtitle;
    std::optional<char32_t> icon;
    QWidget* trailing = nullptr;  // a button at the end
    std::function<void()> onTap;
    bool showArrow = false;
    bool destructive = false;
};
QWidget* makeAppSettingsTile(AppSettingsTileOptions options);
QWidget* makeAppSettingsSection(const QString& title, const std::optional<QString>& description,
                                const QList<QWidget*>& children);
QWidget* makeSettingsEntryRow(const SettingsEntry& entry);

void showSettingsComingSoon(QWidget* context);

// The actions behind the rows; each does nothing further once `context` is gone.
QCoro::Task<void> settingsDeleteAllChats(QWidget* context);
QCoro::Task<void> settingsConfirmLogout(QWidget* context);
QCoro::Task<void> settingsConfirmDeleteAccount(QWidget* context);

}  // namespace tovik::settings
