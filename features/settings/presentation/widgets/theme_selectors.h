#pragma once
// The two ways of choosing the appearance: four circles (the compact list's "Dark Mode" row)
// and four preview cards (the wide General page). Both show the application theme holder's
// type and hand a tap to it; without a registered holder they show "System" and do nothing.
#include <QWidget>

namespace tovik::settings {

QWidget* makeSettingsThemeSegment();
QWidget* makeDesktopThemeSelector();

}  // namespace tovik::settings
