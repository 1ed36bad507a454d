/*
 * Turns a saved theme id or mode index into the type to start with, and writes both back through
 * the AppStore found in the service locator. A read goes from the store's memory through the index
 * and mode conversions to resolveStoredTheme, where a saved id outranks a saved mode. With neither
 * saved, the result is system.
 */
#include "core/theme/theme_preferences.h"

#include "core/storage/app_store.h"
#include "platform/locator/service_locator.h"

namespace tovik::core {

namespace {

std::shared_ptr<AppStore> store() {
    // Asked on each call, so a store registered later is picked up; with none registered the
    // callers get null and must check for it.
    if (!locator().isRegistered<AppStore>()) return nullptr;
    return locator().get<AppStore>();
}

}  // namespace

std::optional<ThemeMode> themeModeFromIndex(qint64 index) {
    // The range is checked before the cast, because casting 3 would give a ThemeMode that no case
    // of themeTypeFromMode handles.
    if (index < 0 || index > 2) return std::nullopt;
    return static_cast<ThemeMode>(index);
}

AppThemeType themeTypeFromMode(ThemeMode mode) {
    switch (mode) {
        case ThemeMode::dark:
            return AppThemeType::dark;
        case ThemeMode::light:
            return AppThemeType::light;
        case ThemeMode::system:
            return AppThemeType::system;
    }
    return AppThemeType::system;
}

std::optional<QString> LocalThemePreferences::getSavedTheme() const {
    const auto s = store();
    if (!s) return std::nullopt;
    auto id = s->peek(StoreKeys::themeId());
    if (!id || id->isEmpty()) return std::nullopt;
    return id;
}

std::optional<ThemeMode> LocalThemePreferences::getSavedThemeMode() const {
    const auto s = store();
    if (!s) return std::nullopt;
    const auto mode = s->peek(StoreKeys::themeMode());
    if (!mode) return std::nullopt;
    return themeModeFromIndex(*mode);
}

QCoro::Task<void> LocalThemePreferences::saveTheme(QString id) {
    // Held for the whole write, so a locator reset meanwhile does not pull the store away.
    const auto s = store();
    if (!s) co_return;
    co_await s->set(StoreKeys::themeId(), std::move(id));
}

QCoro::Task<void> LocalThemePreferences::saveThemeMode(ThemeMode mode) {
    const auto s = store();
    if (!s) co_return;
    // The enumerator's number is the stored form that themeModeFromIndex reads back, so
    // renumbering ThemeMode would change the meaning of values already saved.
    co_await s->set(StoreKeys::themeMode(), static_cast<qint64>(mode));
}

AppThemeType resolveStoredTheme(const IThemePreferences& preferences) {
    // Emptiness is tested again here because another IThemePreferences may hand back an empty id.
    if (const auto id = preferences.getSavedTheme(); id && !id->isEmpty()) return appThemeTypeFromString(*id);
    if (const auto mode = preferences.getSavedThemeMode()) return themeTypeFromMode(*mode);
    return AppThemeType::system;
}

}  // namespace tovik::core
