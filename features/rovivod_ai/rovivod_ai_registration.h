// The desktop agent as a feature of the application: its module (registered once) and the page of
// "/rovivod-ai".
#pragma once

namespace tovik::rovivod_ai {

void registerRovivodAiFeature();

// Gives the connectors' sign-in its link dialog, a web view: the web views' module calls this as it
// loads (the dialog is built into the module, not the application library).
void installMergeLinkDialog();

}  // namespace tovik::rovivod_ai
