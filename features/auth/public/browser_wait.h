#pragma once
// The user giving up a sign-in's wait for the browser (the form's "Cancel" link). The browser
// waits of the data layer answer it (data/services/oauth_browser.cpp); the form sees only this.

namespace tovik::auth {

// Ends every running wait as cancelled; true when one was running.
bool cancelBrowserWaits();
bool isWaitingForBrowser();

}  // namespace tovik::auth
