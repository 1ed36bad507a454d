#pragma once
// What "/gpt-drive" is opened with: the tab, from the query's "tab" when it is a number, else the
// extra map's "initialIndex" when it is a whole number, else the first.
#include "platform/router/route.h"

namespace tovik::gpt_drive {

int gptDriveTabOf(const RouteState& state);

}  // namespace tovik::gpt_drive
