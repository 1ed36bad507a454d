#pragma once
// An assistant page whose views take their colours from the theme they are made under: a theme
// change makes them anew from the holder's state.
#include <functional>

class QWidget;

namespace tovik::assistant_kit {

// From now on a theme change reaching `page` makes each adaptive layout under it build its view
// again, once the change has been told to every widget (a rebuild at once would delete widgets the
// change is still being told to).
void rebuildOnThemeChange(QWidget* page);
// The same for a page that builds its views itself: `rebuild` makes them anew.
void rebuildOnThemeChange(QWidget* page, std::function<void()> rebuild);

}  // namespace tovik::assistant_kit
