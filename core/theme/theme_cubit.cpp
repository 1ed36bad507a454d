/*
 * Turns a chosen type, a stored choice or a change of brightness into a new ThemeState. The
 * constructor subscribes to PlatformAppearance and queues one look at the preferences, both tied
 * to the lifetime of _binding. A call to setTheme that changes the type marks the user's choice
 * first, which makes a later initial check give way.
 */
#include "core/theme/theme_cubit.h"

#include "core/theme/platform_appearance.h"

#include <QObject>
#include <QTimer>

namespace tovik::core {

ThemeCubit::ThemeCubit(AppThemeType initialType, std::shared_ptr<IThemePreferences> preferences)
    : Cubit(ThemeState::fromThemeType(initialType)),
      _preferences(std::move(preferences)),
      _binding(std::make_unique<QObject>()) {
    QObject::connect(&PlatformAppearance::instance(), &PlatformAppearance::brightnessChanged, _binding.get(),
                     [this](Brightness b) { onBrightnessChanged(b); });
    // Runs from the event loop; deleting the binding (close or destruction) cancels it.
    QTimer::singleShot(0, _binding.get(), [this] { initialCheck(); });
}

ThemeCubit::~ThemeCubit() = default;

void ThemeCubit::initialCheck() {
    if (isClosed() || _userChoseTheme || !_preferences) return;
    AppThemeType candidate;
    // A non-empty id decides alone, even an unknown one; the mode is read only when there is none.
    if (const auto id = _preferences->getSavedTheme(); id && !id->isEmpty()) {
        candidate = appThemeTypeFromString(*id);
    } else {
        const auto mode = _preferences->getSavedThemeMode();
        if (isClosed() || _userChoseTheme || !mode) return;
        candidate = themeTypeFromMode(*mode);
    }
    if (candidate != state().type) emitState(ThemeState::fromThemeType(candidate));
}

void ThemeCubit::onBrightnessChanged(Brightness brightness) {
    if (isClosed() || state().type != AppThemeType::system) return;
    emitState(ThemeState::fromThemeType(AppThemeType::system, brightness));
}

QCoro::Task<void> ThemeCubit::setTheme(AppThemeType type) {
    if (isClosed() || type == state().type) co_return;
    _userChoseTheme = true;
    emitState(ThemeState::fromThemeType(type));
    // Nothing of the cubit is touched after the first suspension: it may be gone by then.
    const auto preferences = _preferences;
    // Read after the emit, so it belongs to the new type: Blue Haze gives dark.
    const ThemeMode mode = state().mode;
    if (!preferences) co_return;
    co_await preferences->saveTheme(idOf(type));
    co_await preferences->saveThemeMode(mode);
}

QCoro::Task<void> ThemeCubit::close() {
    // Goes first, so no brightness change or queued check can arrive while the base class closes.
    _binding.reset();
    co_await Cubit::close();
}

}  // namespace tovik::core
