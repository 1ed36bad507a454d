#pragma once
// The settings area of "/settings-main": below 600 a list of its sections whose rows open their
// pages; from 600 a navigation pane of destinations beside the selected one's page, where the
// wallet pages are embedded.
#include <QWidget>

namespace tovik::settings {

QWidget* makeSettingsPage();

}  // namespace tovik::settings
