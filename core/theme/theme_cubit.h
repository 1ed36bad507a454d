#pragma once

#include "core/theme/theme_preferences.h"
#include "core/theme/theme_state.h"
#include "platform/bloc/cubit.h"

#include <memory>

class QObject;

namespace tovik::core {

// Applies and remembers the chosen appearance. Starts in the given type, then (once, from the
// event loop) adopts the stored choice unless the user has chosen meanwhile; with system
// chosen it follows the platform brightness.
class ThemeCubit : public Cubit<ThemeState> {
  public:
    ThemeCubit(AppThemeType initialType, std::shared_ptr<IThemePreferences> preferences);
    ~ThemeCubit() override;

    // The new theme is in effect at once; the task completes when both values are stored, and
    // a failing store write reaches the caller after that.
    QCoro::Task<void> setTheme(AppThemeType type);
    bool userChoseTheme() const { return _userChoseTheme; }

    QCoro::Task<void> close() override;

  private:
    void initialCheck();
    void onBrightnessChanged(Brightness brightness);

    std::shared_ptr<IThemePreferences> _preferences;
    bool _userChoseTheme = false;
    std::unique_ptr<QObject> _binding;  // the platform connection; gone after close()
};

}  // namespace tovik::core
