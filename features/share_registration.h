#pragma once

namespace tovik::app {

// The kit's share dialog model (a factory of (title, link)) and share action over the core's share
// service and the desktop's share menu: the kit knows only its interfaces, the core no kit.
void registerShareServices();

}  // namespace tovik::app
