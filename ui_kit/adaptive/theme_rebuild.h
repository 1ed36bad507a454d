#pragma once
// A view whose parts take their colours from the theme they are made under: a theme change makes
// them anew, with the place the person had got to (ViewPlace: scrolls, parts' states, the keyboard
// focus) carried over.
#include <functional>

class QWidget;

namespace tovik::ui {

// From now on a theme change reaching `view` runs `rebuild` once the change has been told to every
// widget (a rebuild at once would delete widgets the change is still being told to); several changes
// before then make one rebuild. The helper lives as long as `view`.
void rebuildOnThemeChange(QWidget* view, std::function<void()> rebuild);

}  // namespace tovik::ui
