#pragma once

#include "core/theme/app_theme_type.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace tovik::core {

// Where the chosen theme is remembered. Reads answer from memory and never wait for storage;
// writes complete when the store has written the value.
class IThemePreferences {
  public:
    virtual ~IThemePreferences() = default;
    virtual std::optional<QString> getSavedTheme() const = 0;        // none when absent or empty
    virtual std::optional<ThemeMode> getSavedThemeMode() const = 0;  // none when absent or outside 0..2
    virtual QCoro::Task<void> saveTheme(QString id) = 0;
    virtual QCoro::Task<void> saveThemeMode(ThemeMode mode) = 0;
};

// The typed store's "tovik_theme_id" (text) and "tovik_theme_mode" (integer), through the
// AppStore of the service locator; without one, nothing is read or written.
class LocalThemePreferences final : public IThemePreferences {
  public:
    std::optional<QString> getSavedTheme() const override;
    std::optional<ThemeMode> getSavedThemeMode() const override;
    QCoro::Task<void> saveTheme(QString id) override;
    QCoro::Task<void> saveThemeMode(ThemeMode mode) override;
};

// The type to start with: a non-empty saved id, else the saved mode, else system.
AppThemeType resolveStoredTheme(const IThemePreferences& preferences);

// A stored mode index as a theme mode; none outside 0..2.
std::optional<ThemeMode> themeModeFromIndex(qint64 index);
// The type a saved mode starts in: 2 dark, 1 light, 0 system.
AppThemeType themeTypeFromMode(ThemeMode mode);

}  // namespace tovik::core
